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
// Per course song (rows 0..127) and identifier. The rows (10 MB) are made by the first course
// load (MakeCourseImageRows), not at start-up: a program or tool that plays no course has none.
inline std::vector<std::array<std::string, kIdCount>> CourseBgaPath;
inline std::vector<std::array<bool, kIdCount>> CourseBgaLoaded;
inline std::vector<std::array<SharedSurface, kIdCount>> CourseBgaSurface;
inline std::vector<std::array<platform::Rect, kIdCount>> CourseBgaRect;
// The course editor's flag (a song is being picked for a course); set by the editor, read here.
inline bool CourseEditing = false;
// Set by the chart loaders (BMSLoad, BMSLoadCourse): the reader's #WAV and #BMP steps attach
// their sounds and images by the rules below, and preparation releases the sounds the chart does
// not define. Clear, the reader only records the definitions (WavDefined, BmpFile): tools and
// benchmarks read charts without touching a sound or an image.
inline bool ResourcesLinked = false;
void ResetChartResources();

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
inline bool IsCourseImageRow(int32_t song) {
  return song >= 0 && song < kCourseImageRows && static_cast<size_t>(song) < CourseBgaPath.size();
}
// Makes the course image rows when they are not there yet.
void MakeCourseImageRows();

// Sets ResourcesLinked (every load does this).
void LinkChartResources();

// Identifier in upper-case hexadecimal without leading zeros, as the load messages show it
// (31 -> "1F").
std::string IdHex(int32_t id);

}  // namespace chart
