// Watching a window's messages: registration, taking a message, changing its arguments,
// removal and restoring the window's own procedure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/media_hooks.h"
#include "media/subclass.h"
#include "platform/pump.h"
#include "platform/platform_hooks.h"

namespace {

using platform::WindowHandle;

// Writes its name, the message and wParam to the shared log before it runs the optional action, so
// an entry shows the arguments as they arrived, not as the action leaves them. The parameters are
// references, which lets an action change what later watchers and the window get. Without an
// action nothing is changed.
class Watcher : public media::clsSubclassing {
 public:
  Watcher(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  void WindowProc(WindowHandle& hwnd, uint32_t& uMsg, int32_t& wParam, int32_t& lParam,
                  bool& nextProc, int32_t& rParam) override {
    log_.push_back(name_ + ":" + std::to_string(uMsg) + "/" + std::to_string(wParam));
    if (action) action(hwnd, uMsg, wParam, lParam, nextProc, rParam);
  }
  std::function<void(WindowHandle&, uint32_t&, int32_t&, int32_t&, bool&, int32_t&)> action;

 private:
  std::string name_;
  // Held by reference so that watchers and the window's own procedure append to one list, whose
  // order is then the order of delivery. The list has to outlive the watcher; here it is a fixture
  // member and the watchers are locals of a test.
  std::vector<std::string>& log_;
};

class SubclassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetAll();
    media::ResetAll();
    // The own procedure is in place before a test registers a watcher, so it is the one that must
    // work again after the last watcher goes.
    platform::SetWindowProc(platform::kGameWindow,
                            [this](WindowHandle, uint32_t m, int32_t wp, int32_t lp) {
                              log_.push_back("own:" + std::to_string(m) + "/" +
                                             std::to_string(wp) + "/" + std::to_string(lp));
                              // A result the watchers here never set: 99 from Send means that the
                              // window's own procedure gave the answer.
                              return 99;
                            });
  }
  void TearDown() override {
    media::ResetAll();
    platform::ResetAll();
  }
  // lParam is sent as 0, so another value in the log must have come from a watcher.
  int32_t Send(uint32_t message, int32_t wParam = 0) {
    return platform::SendWindowMessage(platform::kGameWindow, message, wParam, 0);
  }
  // Call this only while a watcher is registered: at() throws once the window has no entry, which
  // is the state after the last removal.
  const std::vector<media::clsSubclassing*>& Registered() {
    return media::SubclassedWindows.at(platform::kGameWindow).implementers;
  }
  std::vector<std::string> log_;
};

TEST_F(SubclassTest, WatchersSeeMessagesBeforeTheWindowAndOnceEach) {
  Watcher a("a", log_), b("b", log_);
  media::SubclassWindow(platform::kGameWindow, &a);
  media::SubclassWindow(platform::kGameWindow, &b);
  media::SubclassWindow(platform::kGameWindow, &a);  // twice: still one registration
  EXPECT_EQ(Registered().size(), 2u);
  EXPECT_EQ(Send(platform::kWmActivate, 0), 99);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:6/0", "b:6/0", "own:6/0/0"}));
}

TEST_F(SubclassTest, TakingAMessageStopsItAndGivesTheResult) {
  Watcher a("a", log_), b("b", log_);
  a.action = [](WindowHandle&, uint32_t&, int32_t&, int32_t&, bool& next, int32_t& r) {
    // Ends the delivery: neither b nor the own procedure logs the message, and r becomes what Send
    // returns.
    next = false;
    r = 1234;
  };
  media::SubclassWindow(platform::kGameWindow, &a);
  media::SubclassWindow(platform::kGameWindow, &b);
  EXPECT_EQ(Send(platform::kWmClose), 1234);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:16/0"}));
}

TEST_F(SubclassTest, ChangedArgumentsReachLaterWatchersAndTheWindow) {
  Watcher a("a", log_), b("b", log_);
  a.action = [](WindowHandle&, uint32_t&, int32_t& wParam, int32_t& lParam, bool&, int32_t&) {
    wParam = 1;
    // Watcher doesn't log lParam, so the 7 can only be seen in the window's own entry.
    lParam = 7;
  };
  media::SubclassWindow(platform::kGameWindow, &a);
  media::SubclassWindow(platform::kGameWindow, &b);
  Send(platform::kWmActivate, 0);
  // The entry of a still has wParam 0 because it logs before its action runs; b already gets 1.
  EXPECT_EQ(log_, (std::vector<std::string>{"a:6/0", "b:6/1", "own:6/1/7"}));
}

TEST_F(SubclassTest, RemovingKeepsTheOthersInOrderAndTheLastRestoresTheWindow) {
  Watcher a("a", log_), b("b", log_), stranger("s", log_);
  media::SubclassWindow(platform::kGameWindow, &a);
  media::SubclassWindow(platform::kGameWindow, &b);

  media::UnsubclassWindow(platform::kGameWindow, &stranger);  // never registered: unchanged
  EXPECT_EQ(Registered(), (std::vector<media::clsSubclassing*>{&a, &b}));

  media::UnsubclassWindow(platform::kGameWindow, &a);
  EXPECT_EQ(Registered(), (std::vector<media::clsSubclassing*>{&b}));
  Send(platform::kWmActivate, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"b:6/1", "own:6/1/0"}));

  // Emptied so that the next comparison holds only what arrives after the last removal.
  log_.clear();
  media::UnsubclassWindow(platform::kGameWindow, &b);
  EXPECT_TRUE(media::SubclassedWindows.empty());
  Send(platform::kWmActivate, 1);
  EXPECT_EQ(log_, (std::vector<std::string>{"own:6/1/0"}));
  media::UnsubclassWindow(platform::kGameWindow, &b);  // nothing registered: nothing happens
}

TEST_F(SubclassTest, NotAWindowIsIgnored) {
  Watcher a("a", log_);
  // The handle 4242 is no window, so registering must not leave an entry in the map.
  media::SubclassWindow(4242, &a);
  EXPECT_TRUE(media::SubclassedWindows.empty());
  media::UnsubclassWindow(4242, &a);
}

TEST_F(SubclassTest, WatcherMayUnregisterWhileItHandlesAMessage) {
  // The game window removes itself when it is asked to close, inside that very message.
  Watcher a("a", log_), b("b", log_);
  // Removing b as well empties the registration while the message is still being delivered.
  // Delivery must therefore not depend on the list it started with: b is no longer called, yet the
  // own procedure still gets the message and its 99 is returned, since nextProc was left alone.
  a.action = [&](WindowHandle& hwnd, uint32_t&, int32_t&, int32_t&, bool&, int32_t&) {
    media::UnsubclassWindow(hwnd, &a);
    media::UnsubclassWindow(hwnd, &b);
  };
  media::SubclassWindow(platform::kGameWindow, &a);
  media::SubclassWindow(platform::kGameWindow, &b);
  EXPECT_EQ(Send(platform::kWmClose), 99);
  EXPECT_EQ(log_, (std::vector<std::string>{"a:16/0", "own:16/0/0"}));
  EXPECT_TRUE(media::SubclassedWindows.empty());
}

}  // namespace
