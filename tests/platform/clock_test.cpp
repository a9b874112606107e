#include "platform/clock.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Clocks, ManualClockDrivesTheSystemClockAndSleep) {
  ManualClock manual(0xFFFFFFF0u);
  SetSystemClock(&manual);
  EXPECT_EQ(SystemClock().NowMs(), 0xFFFFFFF0u);
  SleepMs(0x20);  // advances instead of sleeping, and wraps like a 32-bit count
  EXPECT_EQ(SystemClock().NowMs(), 0x10u);
  manual.Set(5);
  EXPECT_EQ(SystemClock().NowMs(), 5u);
  SetSystemClock(nullptr);
  EXPECT_NE(dynamic_cast<MonotonicClock*>(&SystemClock()), nullptr);
}

TEST(Clocks, MonotonicClockNeverGoesBack) {
  MonotonicClock clock;
  uint32_t a = clock.NowMs();
  uint32_t b = clock.NowMs();
  EXPECT_LT(b - a, 1000u);  // wrap-safe difference
}

}  // namespace
}  // namespace platform
