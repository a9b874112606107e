// One step of a play: the clock, STOPs, the PRESSURE freeze, long-note ends, replay playback,
// due chart objects, sound preloading, the gauge graph and escape; then the frame is rendered.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "chart/chart_model.h"
#include "media/screen.h"

namespace play {

// BGA the composer shows: image identifiers, -1 none.
inline int32_t BgaBaseId = -1;
inline int32_t BgaLayerId = -1;
inline int32_t PoorBgaId = 0;  // image shown after a miss
inline bool BgaDirty = false;  // the BGA must be composed again

// Next entry of the chart's lane-sound schedule to apply.
inline int32_t LaneSoundCursor = 0;
// First object whose sound the preloading has not found loaded yet (earlier ones need no
// second look); 0 after every seek.
inline int32_t PreloadCursor = 0;

// EX score (PERFECT x 2 + GREAT) of player 0 at the end of each course song.
inline constexpr int kCourseSongsMax = 128;
inline std::array<int32_t, kCourseSongsMax> CourseSongExScore{};

// Frames per second measured by the frame presentation; read by the easing.
inline double& FPS = media::FPS;

// Random numbers of the play (hi-speed per measure, per-note random); a fixed seed by
// ResetPlayFrame makes tests repeatable.
inline std::mt19937 PlayRng{std::random_device{}()};
double PlayRandom();  // uniform in [0, 1)

void PlayFrame();

// Eases the shown gauge, score, J-PTS and the hi-speeds. fromTimer: called by window timer 2,
// which it kills once the play has ended.
void SmoothTimerProc(bool fromTimer = false);

// Per-note random: gives player 1's notes that have not come into view a new random lane.
void RandomizeIncomingNotes();

// One play-screen frame (the renderer through the hook, or the headless steps).
void RenderPlayFrame(int32_t objIndex);

// A play-screen frame without a screen: the state steps of the frame (PlayScreenStateSteps,
// play/play_screen_state.h), the late misses and the presentation.
void RenderPlayFrameHeadless(int32_t objIndex);

// Ends the running transition when its time is up and sets the chart-sound fade volume.
void AdvancePlayTransition();
// The message line loses characters once it is older than a second, then disappears.
void AgeMessageLine();

struct FrameHooks {
  // The renderer's whole frame (draw, judge late notes, present). Default: headless steps.
  std::function<void(int32_t objIndex)> RenderPlayFrame;
  // False while the display device is lost (nothing is drawn or judged late). Default: true.
  std::function<bool()> CheckLostSurfaces;
  // The stage picture of the next course song; true when one was loaded. Default: false.
  std::function<bool(const std::string& path)> LoadStagePicture;
  // Composes the new song's BGA at the end of the stage-picture zoom. Default: nothing.
  std::function<void()> ChangeBga;
  // Loads the current course song's image id and marks it loaded (CourseLoadMode 1).
  // Default: nothing.
  std::function<void(int32_t id)> LoadBgaImage;
  // The header of course song i, nullptr when there is none (the course lists). Default: none.
  std::function<const chart::ChartHeader*(int32_t song)> CourseSong;
  // The course song's image id is loaded. Default: false.
  std::function<bool(int32_t song, int32_t id)> CourseBgaLoaded;
};
inline FrameHooks FrameHook{};

void ResetPlayFrame();  // state above to start-up values (tests)

}  // namespace play
