// The pump: timers against the manual clock, SDL events turned into window messages, typed
// characters and input notifications, in the order the game relies on.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/pump.h"
#include "platform/platform_hooks.h"

namespace {

// Runs the message pump against a clock that moves only when a test moves it, so each timer result
// follows from exact tick counts. Tests register timers, hooks or window procedures, change the
// clock or queue events, call PumpMessages, and check which callbacks ran and in what order. All
// of that registration lives in global platform state, and the callbacks capture test locals by
// reference, so the platform is reset before and after each test. The derived fixture adds the
// real SDL event queue for keys, text, window events and drops.
class PumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAll();
    platform::SetSystemClock(&clock_);
  }
  void TearDown() override {
    platform::ResetAll();
    // The clock is a member of the fixture, so the platform must drop its pointer before the
    // fixture is destroyed.
    platform::SetSystemClock(nullptr);
  }
  platform::ManualClock clock_{1000};
};

TEST_F(PumpTest, TimerFiresAtMostOncePerPumpAtLeastTenMsApartAndDropsMissedTicks) {
  int fired = 0;
  platform::Timer timer(1, [&] { ++fired; });  // 1 ms behaves as 10 ms
  timer.SetEnabled(true);

  clock_.Advance(9);
  platform::PumpMessages();
  EXPECT_EQ(fired, 0);
  clock_.Advance(1);
  platform::PumpMessages();
  EXPECT_EQ(fired, 1);
  platform::PumpMessages();  // same instant: not again
  EXPECT_EQ(fired, 1);

  // The clock goes from 1010 to 1105 and the timer fires once. The next firing is due at 1115; had
  // the old phase been kept, it would have come at 1110 and failed the check at 1114.
  clock_.Advance(95);  // nine ticks missed while the game did not yield
  platform::PumpMessages();
  EXPECT_EQ(fired, 2);
  clock_.Advance(9);  // the next tick counts from the late firing, not from the old phase
  platform::PumpMessages();
  EXPECT_EQ(fired, 2);
  clock_.Advance(1);
  platform::PumpMessages();
  EXPECT_EQ(fired, 3);
}

TEST_F(PumpTest, EnablingRestartsTheCountAndIntervalZeroNeverFires) {
  int fired = 0;
  platform::Timer timer(20, [&] { ++fired; });
  // Adding 100 makes even one firing of this timer spoil each count below.
  platform::Timer zero(0, [&] { fired += 100; });
  zero.SetEnabled(true);

  clock_.Advance(50);
  platform::PumpMessages();  // disabled timer: nothing
  EXPECT_EQ(fired, 0);

  timer.SetEnabled(true);
  clock_.Advance(15);
  timer.SetEnabled(true);  // enabled again: counts from here
  clock_.Advance(15);
  platform::PumpMessages();
  EXPECT_EQ(fired, 0);
  // The second enabling was at 1065, so 1080 is only 15 ms in and 1085 completes the 20 ms.
  clock_.Advance(5);
  platform::PumpMessages();
  EXPECT_EQ(fired, 1);

  timer.SetInterval(30);  // a new interval restarts the count
  // Twenty milliseconds would have been enough under the old interval, so silence here shows that
  // the new one is in force.
  clock_.Advance(20);
  platform::PumpMessages();
  EXPECT_EQ(fired, 1);
  clock_.Advance(10);
  platform::PumpMessages();
  EXPECT_EQ(fired, 2);
}

TEST_F(PumpTest, OneShotTimerDisablingItselfFiresOnce) {
  int fired = 0;
  platform::Timer timer(10);
  // The callback is set after construction because it refers to the timer itself. It disables the
  // timer while that timer is being fired.
  timer.SetCallback([&] {
    timer.SetEnabled(false);
    ++fired;
  });
  timer.SetEnabled(true);
  for (int i = 0; i < 5; ++i) {
    clock_.Advance(10);
    platform::PumpMessages();
  }
  EXPECT_EQ(fired, 1);
}

TEST_F(PumpTest, ClockWrapDoesNotStallTimers) {
  // This is 16 ticks before the wrap: 19 ms later the clock reads 3, and at 20 ms it reads 4.
  // Elapsed time has to come from unsigned subtraction, since the due tick is numerically smaller
  // than the start.
  clock_.Set(0xFFFFFFF0u);
  int fired = 0;
  platform::Timer timer(20, [&] { ++fired; });
  timer.SetEnabled(true);
  clock_.Advance(19);  // wraps past zero
  platform::PumpMessages();
  EXPECT_EQ(fired, 0);
  clock_.Advance(1);
  platform::PumpMessages();
  EXPECT_EQ(fired, 1);
}

TEST_F(PumpTest, NestedPumpInsideACallbackFiresOtherTimersButNotTheRunningOne) {
  // A whole play runs inside a form timer's callback and presents frames, which pump.
  int outer = 0;
  int inner = 0;
  // Created before the other timer, so it fires first in the outer pass. That firing plus three
  // nested ones gives the 4 expected below.
  platform::Timer ease(1, [&] { ++inner; });
  platform::Timer play(10);
  play.SetCallback([&] {
    ++outer;
    for (int frame = 0; frame < 3; ++frame) {
      // Sixteen milliseconds exceed both intervals, so the outer timer is due again in each nested
      // pump, yet it must not re-enter its own callback.
      clock_.Advance(16);
      platform::PumpMessages();
    }
  });
  ease.SetEnabled(true);
  play.SetEnabled(true);
  clock_.Advance(10);
  platform::PumpMessages();
  EXPECT_EQ(outer, 1);
  EXPECT_EQ(inner, 4);  // once in the outer pass, once per nested frame
}

TEST_F(PumpTest, CallbacksMayKillAndDestroyTimersDuringThePass) {
  std::vector<std::string> order;
  // Declared ahead of the killer so that its callback can capture it, but filled in afterwards so
  // that it comes later in the firing order.
  std::unique_ptr<platform::Timer> doomed;
  platform::Timer killer(10, [&] {  // created first, so it runs first
    order.push_back("killer");
    doomed.reset();
    platform::KillWindowTimer(platform::kGameWindow, 5);
  });
  doomed = std::make_unique<platform::Timer>(10, [&] { order.push_back("doomed"); });
  killer.SetEnabled(true);
  doomed->SetEnabled(true);
  ASSERT_TRUE(platform::SetWindowTimer(platform::kGameWindow, 5, 10,
                                       [&](platform::WindowHandle, uint32_t) {
                                         order.push_back("window");
                                       }));
  // All three timers are due in this one pass. The first removes the other two, so the pass must
  // not call or touch a timer that has gone since it began.
  clock_.Advance(10);
  platform::PumpMessages();
  EXPECT_EQ(order, std::vector<std::string>{"killer"});
}

TEST_F(PumpTest, WindowTimersAreKeyedByWindowAndId) {
  std::vector<uint32_t> ids;
  auto record = [&](platform::WindowHandle window, uint32_t id) {
    EXPECT_EQ(window, platform::kGameWindow);
    ids.push_back(id);
  };
  EXPECT_FALSE(platform::SetWindowTimer(77, 2, 10, record));  // no such window
  EXPECT_FALSE(platform::KillWindowTimer(platform::kGameWindow, 2));

  ASSERT_TRUE(platform::SetWindowTimer(platform::kGameWindow, 2, 1, record));   // runs at 10 ms
  ASSERT_TRUE(platform::SetWindowTimer(platform::kGameWindow, 5, 40, record));
  ASSERT_TRUE(platform::SetWindowTimer(platform::kGameWindow, 5, 20, record));  // replaces
  clock_.Advance(10);
  platform::PumpMessages();
  clock_.Advance(10);
  platform::PumpMessages();
  // At 10 ms only id 2 is due; at 20 ms ids 2 and 5 both are.
  EXPECT_EQ(ids, (std::vector<uint32_t>{2, 2, 5}));

  EXPECT_TRUE(platform::KillWindowTimer(platform::kGameWindow, 2));
  EXPECT_FALSE(platform::KillWindowTimer(platform::kGameWindow, 2));
  ids.clear();
  // This reaches 40 ms after the timers were set. If the replaced 40 ms timer still existed, id 5
  // would appear twice.
  clock_.Advance(20);
  platform::PumpMessages();
  EXPECT_EQ(ids, std::vector<uint32_t>{5});
}

TEST_F(PumpTest, InputNotificationIsDeliveredOncePerSignal) {
  int notified = 0;
  platform::Hooks.OnInputNotify = [&] { ++notified; };
  platform::PumpMessages();
  EXPECT_EQ(notified, 0);
  // Two signals before a pump fold into one pending flag and so into one notification.
  platform::SignalInputEvent();
  platform::SignalInputEvent();
  EXPECT_TRUE(platform::InputEventPending());
  platform::PumpMessages();
  EXPECT_EQ(notified, 1);
  platform::PumpMessages();
  EXPECT_EQ(notified, 1);
}

TEST_F(PumpTest, WindowProcedureCanBeReplacedAndCloseReachesTheDefault) {
  int closes = 0;
  platform::Hooks.OnCloseRequest = [&](platform::WindowHandle) { ++closes; };
  std::vector<uint32_t> seen;
  // The lambda captures the variable that this call is still initializing, so no message may reach
  // the window until the assignment is done.
  platform::WindowProc previous = platform::SetWindowProc(
      platform::kGameWindow, [&](platform::WindowHandle w, uint32_t m, int32_t wp, int32_t lp) {
        seen.push_back(m);
        return previous(w, m, wp, lp);
      });
  ASSERT_TRUE(previous);
  // Sending calls the procedure directly, without a pump. The close hook runs because the
  // replacement passes the message on to the previous procedure.
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
  EXPECT_EQ(seen, std::vector<uint32_t>{platform::kWmClose});
  EXPECT_EQ(closes, 1);

  // An unknown window yields an empty procedure here, and a message sent to it returns 0 without
  // reaching a handler.
  EXPECT_FALSE(platform::SetWindowProc(42, platform::DefaultWindowProc));
  EXPECT_EQ(platform::SendWindowMessage(42, platform::kWmClose, 0, 0), 0);
  EXPECT_EQ(closes, 1);
}

// SDL events pushed into the real queue (dummy video driver), then one pump.
class PumpSdlTest : public PumpTest {
 protected:
  void SetUp() override {
    PumpTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    // Starting the subsystem may queue events of its own; they are dropped so that a test sees
    // just what it pushes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    platform::ReleaseAllKeys();
  }
  void TearDown() override {
    platform::ReleaseAllKeys();
    // The queue is emptied while the event subsystem is still running, and the base fixture is
    // torn down last.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    PumpTest::TearDown();
  }
  static void PushKey(SDL_Scancode scancode, bool down) {
    // SDL_PushEvent copies the event, so a local is enough. The key symbol stays zero, which means
    // the pump has to work from the scancode.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    SDL_PushEvent(&e);
  }
  static void PushText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a small fixed buffer; longer text would be cut to fit.
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    SDL_PushEvent(&e);
  }
  static void PushWindowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    SDL_PushEvent(&e);
  }
  static void PushDrop(SDL_EventType type, const char* file) {
    SDL_Event e{};
    e.type = type;
    // The receiver of an SDL drop event frees its string with SDL_free, so a literal has to be
    // duplicated with SDL's own allocator. Begin and complete events carry no string.
    e.drop.file = file != nullptr ? SDL_strdup(file) : nullptr;
    SDL_PushEvent(&e);
  }
  static bool KeyDown(uint8_t scanCode) {
    platform::KeyboardBytes state{};
    platform::Input().ReadKeyboard(state);
    return state[scanCode] != 0;
  }
};

TEST_F(PumpSdlTest, TypedCharactersFollowTheNotificationOfTheirKey) {
  std::vector<std::string> log;
  // Both hooks write to one log, which makes their relative order visible.
  platform::Hooks.OnInputNotify = [&] {
    log.push_back(std::string("poll enter=") + (KeyDown(28) ? "down" : "up"));
  };
  platform::Hooks.OnTypedChar = [&](uint8_t c) { log.push_back("char " + std::to_string(c)); };

  PushKey(SDL_SCANCODE_A, true);
  PushText("a\xC3\xA9~");  // the accented letter is not ASCII and is dropped
  PushKey(SDL_SCANCODE_RETURN, true);
  PushKey(SDL_SCANCODE_BACKSPACE, true);
  PushKey(SDL_SCANCODE_ESCAPE, true);
  PushKey(SDL_SCANCODE_RETURN, false);
  // Each event is applied and reported before the next is looked at, so the first poll still sees
  // Enter up. Enter, Backspace and Escape give characters 13, 8 and 27 without a text event, and
  // Enter reads as down until its release, which adds a poll but no character.
  platform::PumpMessages();

  EXPECT_EQ(log, (std::vector<std::string>{"poll enter=up", "char 97", "char 126",
                                           "poll enter=down", "char 13", "poll enter=down",
                                           "char 8", "poll enter=down", "char 27",
                                           "poll enter=up"}));
}

TEST_F(PumpSdlTest, FocusLossReleasesHeldKeysAndSendsActivate) {
  std::vector<int32_t> activations;
  platform::SetWindowProc(platform::kGameWindow,
                          [&](platform::WindowHandle, uint32_t m, int32_t wp, int32_t) {
                            if (m == platform::kWmActivate) activations.push_back(wp);
                            return 0;
                          });
  int notified = 0;
  platform::Hooks.OnInputNotify = [&] { ++notified; };

  PushKey(SDL_SCANCODE_Z, true);
  platform::PumpMessages();
  ASSERT_TRUE(KeyDown(44));

  // No key-up event is pushed for Z; the focus loss alone has to release it.
  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  platform::PumpMessages();
  EXPECT_FALSE(KeyDown(44));
  EXPECT_EQ(notified, 2);  // the poll that reports the release

  PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  platform::PumpMessages();
  // The first parameter of the activate message is 0 on focus loss and 1 on gain.
  EXPECT_EQ(activations, (std::vector<int32_t>{0, 1}));
}

TEST_F(PumpSdlTest, WindowCloseAndQuitCloseOnce) {
  int closes = 0;
  platform::Hooks.OnCloseRequest = [&](platform::WindowHandle window) {
    EXPECT_EQ(window, platform::kGameWindow);
    ++closes;
  };
  // SDL follows the closing of the last window with a quit event, so both can arrive in one pass
  // and must count as a single request.
  PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  platform::PumpMessages();
  EXPECT_EQ(closes, 1);

  SDL_PushEvent(&quit);  // a quit alone (a signal) closes too
  platform::PumpMessages();
  EXPECT_EQ(closes, 2);
}

TEST_F(PumpSdlTest, DroppedFilesArriveAsOneListTextDropsAreIgnored) {
  // Each inner list is one call of the hook, so the outer size counts the calls.
  std::vector<std::vector<std::string>> drops;
  platform::Hooks.OnDropFiles = [&](const std::vector<std::string>& paths) { drops.push_back(paths); };
  PushDrop(SDL_DROPBEGIN, nullptr);
  PushDrop(SDL_DROPFILE, "/music/Song A");
  PushDrop(SDL_DROPTEXT, "some text");
  PushDrop(SDL_DROPFILE, "/music/song b.bms");
  PushDrop(SDL_DROPCOMPLETE, nullptr);
  // A batch with no file in it must not produce an empty list.
  PushDrop(SDL_DROPBEGIN, nullptr);
  PushDrop(SDL_DROPTEXT, "only text");
  PushDrop(SDL_DROPCOMPLETE, nullptr);
  platform::PumpMessages();
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], (std::vector<std::string>{"/music/Song A", "/music/song b.bms"}));
}

TEST_F(PumpSdlTest, EventsQueuedDuringAPassWaitForTheNext) {
  // A handler that keeps queueing (a flooding device) cannot keep the pass from ending.
  int chars = 0;
  platform::Hooks.OnTypedChar = [&](uint8_t) {
    ++chars;
    // Each character handled queues one more. The two from "ab" leave two events for the second
    // pump, which raises the count to 4 and leaves two more waiting.
    PushText("x");
  };
  PushText("ab");
  platform::PumpMessages();
  EXPECT_EQ(chars, 2);
  platform::PumpMessages();
  EXPECT_EQ(chars, 4);
}

}  // namespace
