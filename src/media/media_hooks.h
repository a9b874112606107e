// What the media layer hands to the layers above: the key edges of the input poll, the pause and
// reload steps of a lost display and the release of what they drew with at shut-down. Filled at
// start-up by the wiring of the layer that answers each one; every hook is empty by default and
// its caller then does what the comment says, so the screen, the sound and the input poll work
// alone (tools, tests, headless runs).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace media {

struct MediaHooks {
  // --- input poll ---
  // The key dispatch of the song select (select). The code is the handler's own copy: it may
  // replace it without disturbing the poll. Default: the edge is dropped.
  std::function<void(int16_t& code)> DispatchKeyDown;
  std::function<void(int16_t& code)> DispatchKeyUp;
  // The key configuration dialog: btnDown (code, shift 0) and its caption (shell). Default:
  // dropped.
  std::function<void(int16_t code, int16_t shift)> KeyConfigBtnDown;
  std::function<void(const std::string& caption)> SetKeyConfigCaption;

  // --- screen ---
  // Pauses a running, unpaused play with its sounds; true when it did pause (play). Default:
  // false, nothing paused.
  std::function<bool()> PauseForLostDisplay;
  // Resumes the play paused by PauseForLostDisplay (play). Default: nothing.
  std::function<void()> ResumeAfterLostDisplay;
  // The skin of `brd` again, its tables reset (draw). Default: nothing.
  std::function<void()> ReloadSkin;
  // The song-select images again (select). Default: nothing.
  std::function<void()> ReloadSelectImages;
  // At TermDD: the skin's surfaces (draw) and the chart's images (chart). Default: nothing.
  std::function<void()> ReleaseSkinSurfaces;
  std::function<void()> ReleaseChartImages;

  // Every hook by name and whether it is filled (the wiring check).
  std::vector<std::pair<std::string_view, bool>> Filled() const {
    return {{"DispatchKeyDown", bool(DispatchKeyDown)},
            {"DispatchKeyUp", bool(DispatchKeyUp)},
            {"KeyConfigBtnDown", bool(KeyConfigBtnDown)},
            {"SetKeyConfigCaption", bool(SetKeyConfigCaption)},
            {"PauseForLostDisplay", bool(PauseForLostDisplay)},
            {"ResumeAfterLostDisplay", bool(ResumeAfterLostDisplay)},
            {"ReloadSkin", bool(ReloadSkin)},
            {"ReloadSelectImages", bool(ReloadSelectImages)},
            {"ReleaseSkinSurfaces", bool(ReleaseSkinSurfaces)},
            {"ReleaseChartImages", bool(ReleaseChartImages)}};
  }
};
inline MediaHooks Hooks{};

// Fills the hooks of the core services that the media layer answers: the message-log drawing
// and the window caption.
void WireHooks();

// Every group of the layer (screen, bitmap font, input, sounds, sound device, mixer volume,
// subclassing) and the hooks back to their start-up values; the sound device is closed.
void ResetAll();

}  // namespace media
