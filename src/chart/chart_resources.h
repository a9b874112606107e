// The sounds and images of the loaded chart: what a #WAV or #BMP definition does, the loading of
// one key sound or one BGA image, and their release after a play. A key sound stays loaded into
// the next chart when that chart names the same file under the same identifier.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chart/chart_model.h"
#include "platform/surface.h"

namespace chart {

// A chart image can be held twice: a course song's preloaded image is kept in its course slot
// and, once its song plays, in ddsBMP too. Each holder drops its own reference; the surface goes
// with the last one, so neither side can free an image the other still draws.
using SharedSurface = std::shared_ptr<platform::Surface>;

// Course songs whose images are kept per song; later songs of a longer course play without BGA.
inline constexpr int32_t kCourseImageRows = 128;

// --- Chart images group ------------------------------------------------------------------------
inline std::array<SharedSurface, kIdCount> ddsBMP{};
inline std::array<platform::Rect, kIdCount> BmpRect{};
// Per course song (rows 0..127) and identifier.
inline std::vector<std::array<std::string, kIdCount>> CourseBgaPath(kCourseImageRows);
inline std::vector<std::array<bool, kIdCount>> CourseBgaLoaded(kCourseImageRows);
inline std::vector<std::array<SharedSurface, kIdCount>> CourseBgaSurface(kCourseImageRows);
inline std::vector<std::array<platform::Rect, kIdCount>> CourseBgaRect(kCourseImageRows);
// The course editor's flag (a song is being picked for a course); set by the editor, read here.
inline bool CourseEditing = false;
void ResetChartResources();

// --- Resource hooks ----------------------------------------------------------------------------
// Filled at start-up by the play screen, the BGA code and the loading screen; every default does
// nothing, so charts load without them (tools, tests).
struct ResourceHooks {
  std::function<void(const std::string& text)> ShowMessage;       // the one-line status message
  std::function<void(int32_t song, int32_t id)> LoadCourseImage;  // a course song's image
  std::function<void(const std::string& path)> LoadStagePicture;
  std::function<void()> ReleaseStagePicture;
  std::function<void()> DrawLoading;  // one frame of the loading screen
};
inline ResourceHooks ResourceLinks{};
void ResetResourceHooks();

// The #WAV step of the reader: marks the identifier defined and attaches the file to its sound.
void DefineChartSound(int32_t id, const std::string& file);
// The #BMP step of the reader.
void DefineChartImage(int32_t id, const std::string& file);
// The last step of preparation: releases the sounds of identifiers the new chart does not define.
void RemoveUndefinedChartSounds();
// Loads the key sound of id now. True when it was loaded now (in a course during play: when the
// request was accepted); false for an undefined identifier, a sound already loaded, or one whose
// file failed to load for this chart already (tried once, logged and shown once).
bool LoadWav(int32_t id);
// Loads the image of id into its slot (in a course: the current song's image).
void LoadBGAImage(int32_t id);
// Releases the images; unless keepSounds also stops the sounds and releases a course's sounds.
void UnloadBMS(bool keepSounds);

// Makes a course song's preloaded image the image of id, as the BGA code does when that song's
// image is first shown. The slot then records the file it holds, so that a later request for the
// same file is served by this surface and a request for another file loads that one.
void TakeCourseImage(int32_t song, int32_t id);

// True when song is a row of the course image tables.
inline bool IsCourseImageRow(int32_t song) { return song >= 0 && song < kCourseImageRows; }

// Points the reader's #WAV, #BMP and clean-up steps at the rules above (every load does this).
void LinkChartResources();

// Identifier in upper-case hexadecimal without leading zeros, as the load messages show it
// (31 -> "1F").
std::string IdHex(int32_t id);

}  // namespace chart
