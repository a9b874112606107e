#include "platform/pump.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <utility>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/platform_hooks.h"

namespace platform {

struct TimerState {
  uint32_t id = 0;
  uint32_t intervalMs = 0;
  bool enabled = false;
  bool windowTimer = false;  // interval 0 runs at the minimum instead of never
  bool running = false;
  bool alive = true;
  uint32_t sinceMs = 0;  // enabled or last fired
  std::function<void()> callback;
};

namespace {

std::map<WindowHandle, WindowProc>& Windows() {
  static std::map<WindowHandle, WindowProc> windows{{kGameWindow, WindowProc(DefaultWindowProc)}};
  return windows;
}

// Timers in creation order; the pump walks a copy so that callbacks may create or destroy timers.
std::vector<std::shared_ptr<TimerState>>& Timers() {
  static std::vector<std::shared_ptr<TimerState>> timers;
  return timers;
}

std::map<std::pair<WindowHandle, uint32_t>, std::shared_ptr<TimerState>>& WindowTimers() {
  static std::map<std::pair<WindowHandle, uint32_t>, std::shared_ptr<TimerState>> timers;
  return timers;
}

uint32_t gNextTimerId = 1;
bool gInputPending = false;

uint32_t NowMs() { return SystemClock().NowMs(); }

void Unlist(const std::shared_ptr<TimerState>& state) {
  state->alive = false;
  auto& timers = Timers();
  timers.erase(std::remove(timers.begin(), timers.end(), state), timers.end());
}

void DeliverInputNotification() {
  if (!gInputPending) return;
  gInputPending = false;  // cleared first: the handler may pump again
  if (Hooks.OnInputNotify) Hooks.OnInputNotify();
}

void DeliverChar(uint8_t character) {
  DeliverInputNotification();  // the key's edge before its character
  if (Hooks.OnTypedChar) Hooks.OnTypedChar(character);
}

// Characters SDL text input does not produce but the name entry needs.
uint8_t ControlCharOf(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    default: return 0;
  }
}

void DeliverDrop(std::vector<std::string>& paths) {
  if (paths.empty()) return;
  std::vector<std::string> dropped;
  dropped.swap(paths);
  if (Hooks.OnDropFiles) Hooks.OnDropFiles(dropped);
}

void PumpSdlEvents() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  std::vector<std::string> dropped;
  bool closeSent = false;
  // Gather once, then handle what was queued: a device flooding the queue (or a handler that
  // queues more) cannot keep the pass from ending, and every event queued before it is handled.
  SDL_PumpEvents();
  int queued = SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event event;
  while (queued-- > 0 &&
         SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    if (Hooks.OnNativeEvent) Hooks.OnNativeEvent(&event);
    switch (event.type) {
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = event.type == SDL_KEYDOWN;
        ApplySdlKeyEvent(event.key.keysym.scancode, down);
        SignalInputEvent();
        const uint8_t character = down ? ControlCharOf(event.key.keysym.scancode) : 0;
        if (character != 0) DeliverChar(character);
        break;
      }
      case SDL_TEXTINPUT:
        // ASCII only: the bytes of a multi-byte character are all above 126.
        for (const char* p = event.text.text; *p != '\0'; ++p) {
          const auto byte = static_cast<uint8_t>(*p);
          if (byte >= 32 && byte <= 126) DeliverChar(byte);
        }
        break;
      case SDL_JOYAXISMOTION:
      case SDL_JOYBUTTONDOWN:
      case SDL_JOYBUTTONUP:
      case SDL_JOYHATMOTION:
      case SDL_JOYDEVICEREMOVED:
        SignalInputEvent();
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            SendWindowMessage(kGameWindow, kWmActivate, 1, 0);
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Keys are not read in the background: whatever is held is released now, so the
            // next poll reports the key-ups and no lane stays pressed.
            ReleaseAllKeys();
            SignalInputEvent();
            SendWindowMessage(kGameWindow, kWmActivate, 0, 0);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            closeSent = true;
            SendWindowMessage(kGameWindow, kWmClose, 0, 0);
            break;
          default: break;
        }
        break;
      case SDL_QUIT:
        // Also sent after the window's own close event; close once.
        if (!closeSent) {
          closeSent = true;
          SendWindowMessage(kGameWindow, kWmClose, 0, 0);
        }
        break;
      case SDL_DROPBEGIN:
        dropped.clear();
        break;
      case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
          dropped.emplace_back(event.drop.file);
          SDL_free(event.drop.file);
        }
        break;
      case SDL_DROPTEXT:
        SDL_free(event.drop.file);
        break;
      case SDL_DROPCOMPLETE:
        DeliverDrop(dropped);
        break;
      default: break;
    }
  }
  DeliverDrop(dropped);  // a desktop that sends no completion event
}

void FireTimers() {
  const std::vector<std::shared_ptr<TimerState>> snapshot = Timers();
  for (const auto& timer : snapshot) {
    if (!timer->alive || !timer->enabled || timer->running) continue;
    if (timer->intervalMs == 0 && !timer->windowTimer) continue;
    const uint32_t interval = std::max(timer->intervalMs, kMinTimerIntervalMs);
    // Read per timer: an earlier callback may have run a whole nested loop.
    const uint32_t now = NowMs();
    // Signed difference, wrap-safe: enabled at 4294967290, now 14 -> 20 ms have passed.
    if (static_cast<int32_t>(now - timer->sinceMs) < static_cast<int32_t>(interval)) continue;
    timer->sinceMs = now;  // missed ticks are dropped: the next is a whole interval from now
    const std::function<void()> callback = timer->callback;  // it may replace itself
    if (!callback) continue;
    timer->running = true;
    callback();
    timer->running = false;
  }
}

}  // namespace

// ---- windows ----

void RegisterWindow(WindowHandle window) {
  if (window == 0) return;
  Windows().try_emplace(window, WindowProc(DefaultWindowProc));
}

void UnregisterWindow(WindowHandle window) {
  Windows().erase(window);
  auto& timers = WindowTimers();
  for (auto it = timers.begin(); it != timers.end();) {
    if (it->first.first == window) {
      Unlist(it->second);
      it = timers.erase(it);
    } else {
      ++it;
    }
  }
}

bool IsWindow(WindowHandle window) { return Windows().count(window) != 0; }

WindowProc SetWindowProc(WindowHandle window, WindowProc proc) {
  auto it = Windows().find(window);
  if (it == Windows().end()) return {};
  return std::exchange(it->second, std::move(proc));
}

int32_t SendWindowMessage(WindowHandle window, uint32_t message, int32_t wParam, int32_t lParam) {
  auto it = Windows().find(window);
  if (it == Windows().end() || !it->second) return 0;
  const WindowProc proc = it->second;  // the procedure may replace itself while it runs
  return proc(window, message, wParam, lParam);
}

int32_t DefaultWindowProc(WindowHandle window, uint32_t message, int32_t, int32_t) {
  if (message == kWmClose && Hooks.OnCloseRequest) Hooks.OnCloseRequest(window);
  return 0;
}

// ---- pump ----

void SignalInputEvent() { gInputPending = true; }

bool InputEventPending() { return gInputPending; }

void PumpMessages() {
  PumpSdlEvents();
  DeliverInputNotification();
  FireTimers();
}

bool IsKeyboardEvent(const void* sdlEvent) {
  if (!sdlEvent) return false;
  const Uint32 type = static_cast<const SDL_Event*>(sdlEvent)->type;
  return type == SDL_KEYDOWN || type == SDL_KEYUP || type == SDL_TEXTINPUT || type == SDL_TEXTEDITING;
}

void WaitForEvents(uint32_t timeoutMs) {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
  SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX)));
}

// ---- timers ----

Timer::Timer() : state_(std::make_shared<TimerState>()) {
  state_->id = gNextTimerId++;
  Timers().push_back(state_);
}

Timer::Timer(uint32_t intervalMs, Callback callback) : Timer() {
  state_->intervalMs = intervalMs;
  state_->callback = std::move(callback);
}

Timer::~Timer() { Unlist(state_); }

void Timer::SetCallback(Callback callback) { state_->callback = std::move(callback); }

void Timer::SetInterval(uint32_t intervalMs) {
  state_->intervalMs = intervalMs;
  state_->sinceMs = NowMs();
}

uint32_t Timer::Interval() const { return state_->intervalMs; }

void Timer::SetEnabled(bool enabled) {
  state_->enabled = enabled;
  if (enabled) state_->sinceMs = NowMs();
}

bool Timer::Enabled() const { return state_->enabled; }

uint32_t Timer::Id() const { return state_->id; }

bool SetWindowTimer(WindowHandle window, uint32_t id, uint32_t intervalMs, WindowTimerProc proc) {
  if (!IsWindow(window)) return false;
  auto& slot = WindowTimers()[{window, id}];
  if (!slot) {
    slot = std::make_shared<TimerState>();
    slot->id = id;
    slot->windowTimer = true;
    Timers().push_back(slot);
  }
  slot->intervalMs = intervalMs;
  slot->enabled = true;
  slot->sinceMs = NowMs();
  slot->callback = proc ? std::function<void()>([proc, window, id] { proc(window, id); })
                        : std::function<void()>();
  return true;
}

bool KillWindowTimer(WindowHandle window, uint32_t id) {
  auto& timers = WindowTimers();
  auto it = timers.find({window, id});
  if (it == timers.end()) return false;
  Unlist(it->second);
  timers.erase(it);
  return true;
}

void ResetPump() {
  for (auto& [key, timer] : WindowTimers()) Unlist(timer);
  WindowTimers().clear();
  Windows().clear();
  Windows().emplace(kGameWindow, WindowProc(DefaultWindowProc));
  gInputPending = false;
}

void ResetAll() {
  ResetPump();
  Hooks = {};
}

}  // namespace platform
