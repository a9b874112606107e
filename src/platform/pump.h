// The one message pump: window events, input notifications and timers run only where the game
// yields (frame presentation, the start-up menu's loop, modal dialogs, message boxes). Everything
// here runs on the program thread; nothing calls back from another thread (no SDL_AddTimer).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// ---- windows and their procedures ----

using WindowHandle = uint32_t;
// The one SDL window; every SDL window event is addressed to it.
inline constexpr WindowHandle kGameWindow = 1;

// Messages the pump sends through a window's procedure (Windows numbering, so that a watcher of
// the window's messages reads them as it always did).
inline constexpr uint32_t kWmActivate = 0x0006;  // wParam 1: activated, 0: deactivated
inline constexpr uint32_t kWmClose = 0x0010;     // the user asked to close the window

using WindowProc =
    std::function<int32_t(WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam)>;

// A window exists from RegisterWindow to UnregisterWindow; kGameWindow is registered from the
// start. A new window gets DefaultWindowProc.
void RegisterWindow(WindowHandle window);
void UnregisterWindow(WindowHandle window);
bool IsWindow(WindowHandle window);
// Replaces the window's procedure and returns the one it had (empty when not a window).
WindowProc SetWindowProc(WindowHandle window, WindowProc proc);
// Calls the window's current procedure; 0 when not a window.
int32_t SendWindowMessage(WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam);
// The window's own processing: WM_CLOSE goes to Hooks.OnCloseRequest, everything else returns 0.
int32_t DefaultWindowProc(WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam);

// The events the pump delivers (close, drop, typed character, input notification, raw event)
// go to the hooks of platform/platform_hooks.h.

// Marks that a device changed; the next pump (or the one running) delivers one notification.
void SignalInputEvent();
bool InputEventPending();

// One pass: dispatches the pending SDL events, delivers the input notification when one is
// pending, then fires each due timer at most once.
void PumpMessages();

// True for a raw SDL event (OnNativeEvent's) of the keyboard: a key going down or up, or text
// typed. The form views keep these from a dialog that binds what the input poll reports.
bool IsKeyboardEvent(const void* sdlEvent);

// Blocks until a window event is queued or timeoutMs passes; returns at once without SDL. For
// the loops that only wait for the user (the start-up menu, dialogs, message boxes), so they do
// not spin; the game's own loop never waits here.
void WaitForEvents(uint32_t timeoutMs);

// ---- timers ----

// The shortest interval a timer runs at: a 1 ms timer fires every 10 ms, as on Windows.
inline constexpr uint32_t kMinTimerIntervalMs = 10;

struct TimerState;

// A form timer: interval, enabled, callback. Checked by the pump: it fires when at least its
// interval (at least 10 ms) has passed since it was enabled or last fired; ticks missed while
// the game did not yield are dropped, not caught up. Interval 0 never fires. A timer whose
// callback is still running (a nested pump inside it) does not fire again.
class Timer {
 public:
  using Callback = std::function<void()>;

  Timer();
  explicit Timer(uint32_t intervalMs, Callback callback = {});
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  void SetCallback(Callback callback);
  // Changing the interval restarts the count from now.
  void SetInterval(uint32_t intervalMs);
  uint32_t Interval() const;
  // Enabling (also again while enabled) starts the count from now.
  void SetEnabled(bool enabled);
  bool Enabled() const;
  uint32_t Id() const;

 private:
  std::shared_ptr<TimerState> state_;
};

// Window timers (SetTimer/KillTimer): one per window and id; setting an id again replaces its
// interval and procedure and restarts its count. Interval 0 runs at 10 ms. False when the window
// does not exist (set) or has no such timer (kill).
using WindowTimerProc = std::function<void(WindowHandle window, uint32_t id)>;
bool SetWindowTimer(WindowHandle window, uint32_t id, uint32_t intervalMs, WindowTimerProc proc);
bool KillWindowTimer(WindowHandle window, uint32_t id);

// Back to the start-up state: only kGameWindow with its default procedure, no window timers,
// no pending notification. Form timers belong to their owners and stay.
void ResetPump();

}  // namespace platform
