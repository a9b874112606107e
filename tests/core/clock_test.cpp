/*
 * Checks the program folder rule, the millisecond clock with its start and stop, the ages of log
 * lines written before the clock starts, and the constants filled at start-up. InitTimer takes the
 * raw count of that moment as TimeBase, and GetTime then gives the signed distance from it. The
 * fixture's manual clock moves only when a test moves it, so times are exact, and the raw count
 * has to be set before InitTimer is called.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core_fixture.h"

namespace {

using ClockTest = CoreTest;

TEST(AppPathRule, TrailingSeparatorIsDroppedAndRootGivesEmpty) {
  struct Case {
    const char* folder;
    const char* appPath;
  } cases[] = {
      {"/opt/kvr", "/opt/kvr"},
      {"/opt/kvr/", "/opt/kvr"},
      {"/", ""},  // the data folder is then "/_kvrfiles"
  };
  for (const auto& c : cases) EXPECT_EQ(core::AppPathFromFolder(c.folder), c.appPath) << c.folder;
}

TEST_F(ClockTest, InitAppPathUsesTheExecutableFolderAndDataPathIsBesideIt) {
  core::InitAppPath();
  EXPECT_FALSE(core::AppPath.empty());
  EXPECT_NE(core::AppPath.back(), '/');
  EXPECT_EQ(core::DataPath(), core::AppPath + "/_kvrfiles");
}

TEST_F(ClockTest, GetTimeCountsFromTheBaseAndStaysMonotonicAcrossTheCounterWrap) {
  clock.Set(0xFFFFFF00u);  // 256 ms before the 32-bit counter wraps
  core::InitTimer();
  EXPECT_EQ(core::TimeBase, 0xFFFFFF00u);
  EXPECT_EQ(core::GetTime(), 0);
  int32_t last = 0;
  // 256 ms remain before the wrap, so the raw count passes zero in the third step and is 44 after
  // it. GetTime must still give 300 there, which works because the difference from TimeBase is
  // taken modulo 2^32.
  for (int step = 0; step < 10; ++step) {
    clock.Advance(100);
    int32_t now = core::GetTime();
    EXPECT_GT(now, last);
    EXPECT_EQ(core::NowMs, now);
    last = now;
  }
  EXPECT_EQ(last, 1000);
}

TEST_F(ClockTest, GetTimeBeforeInitTimerReturnsTheRawCount) {
  clock.Set(123456);
  EXPECT_EQ(core::GetTime(), 123456);
}

TEST_F(ClockTest, InitTimerAndQuitTimerTraceTheirSteps) {
  std::vector<std::string> trace;
  core::Hooks.DebugWrite = [&](std::string_view s) { trace.emplace_back(s); };
  clock.Set(777);
  core::InitTimer();
  core::QuitTimer();
  // The closing text is written inside the block and the tag after it. The clock stands still,
  // hence 0ms. QuitTimer's line has no indent, as the block is closed by then.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "[InitTimer]", " begin", " > CAPS: min 1ms, max 1000000ms",
                       " BeginPeriod with 1ms", " BaseTime set to 777", "[/InitTimer] (0ms)",
                       "timeEndPeriod"}));
  EXPECT_EQ(core::TraceDepth, 0);
}

TEST_F(ClockTest, LinesLoggedBeforeTheClockStartsAgeLikeLaterLines) {
  clock.Set(1'000'000);
  core::WriteLog("early");  // stamped with the raw count
  clock.Advance(50);
  core::InitTimer();
  clock.Advance(10);
  core::WriteLog("late");
  // InitTimer has to restamp lines already in the log: 1000000 - 1000050 = -50. With its raw stamp
  // the line would seem to lie far in the future and would not expire below.
  EXPECT_EQ(core::BootLog[0].TimeMs, -50);
  EXPECT_EQ(core::BootLog[1].TimeMs, 10);
  clock.Advance(4995);  // early is 5055 ms old, late 4995 ms
  core::ExpireBootLog();
  ASSERT_EQ(core::BootLogCount, 1);
  EXPECT_EQ(core::BootLog[0].Text, "late");
}

TEST_F(ClockTest, ConstantsHoldTheClassNamesAndTheJudgeWindowTable) {
  core::InitConstants();
  EXPECT_EQ(core::ClassNames, (std::array<std::string, 8>{"SS", "S", "A", "B", "C", "D", "E", "F"}));
  EXPECT_TRUE(core::ConsistencyBonusOn);
  const float expected[4][4] = {{1, 2, 6, 8}, {2, 4, 12, 16}, {3, 6, 18, 24}, {4, 8, 24, 32}};
  for (int rank = 0; rank < 4; ++rank) {
    for (int k = 0; k < 4; ++k) {
      // The table is flat, four limits to a rank, and each row is the first one times rank + 1:
      // rank 2 gives 3, 6, 18, 24.
      EXPECT_EQ(core::JudgeWindowTable[static_cast<size_t>(rank * 4 + k)], expected[rank][k])
          << "rank " << rank << " limit " << k;
    }
  }
}

}  // namespace
