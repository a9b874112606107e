/*
 * Exercises the boot log shown on screen and the nested debug trace. WriteLog appends stamped,
 * indented lines, ExpireBootLog drops old ones from the front, LayoutBootLog turns the rest into
 * placed, coloured and partly typed text, and DrawBootLog expires first and then passes the layout
 * to a hook. DebugLog writes to its own hook and counts open blocks in TraceDepth, apart from
 * LogIndent. Stamps come from the manual clock, so tests set it before writing or laying out
 * lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core_fixture.h"

namespace {

using LogTest = CoreTest;

// The second argument changes the level after the line is written, at four spaces a level. Here
// the level runs 0, 1, 1, 2, 1, and then 1 - 5 is held at 0. An empty text is logged as "Ready.",
// and the caller's own padding is removed before the indent is added.
TEST_F(LogTest, WriteLogIndentsByTheLevelBeforeTheCallAndTrims) {
  core::WriteLog("[Start]", 1);
  core::WriteLog("+ ok", 0);
  core::WriteLog("  padded  ", 1);  // at level 1, then level 2
  core::WriteLog("", -1);           // "Ready." at level 2
  core::WriteLog("closing", -5);    // level 1, then never below 0
  core::WriteLog("top", 0);
  std::vector<std::string> texts;
  for (int i = 0; i < core::BootLogCount; ++i) texts.push_back(core::BootLog[static_cast<size_t>(i)].Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"[Start]", "    + ok", "    padded", "        Ready.",
                                             "    closing", "top"}));
  EXPECT_EQ(core::LogIndent, 0);
}

TEST_F(LogTest, The38thLineDropsTheOldestAndSetLogLineReplacesTheLast) {
  for (int i = 0; i < 38; ++i) {
    clock.Set(static_cast<uint32_t>(i));
    core::WriteLog("line " + std::to_string(i));
  }
  EXPECT_EQ(core::BootLogCount, 37);
  EXPECT_EQ(core::BootLog[0].Text, "line 1");
  EXPECT_EQ(core::BootLog[36].Text, "line 37");
  clock.Set(500);
  core::SetLogLine("replaced", 100);
  EXPECT_EQ(core::BootLogCount, 37);
  EXPECT_EQ(core::BootLog[36].Text, "replaced");
  EXPECT_EQ(core::BootLog[36].TimeMs, 500);
}

TEST_F(LogTest, ExpiryRemovesLeadingLinesOlderThanFiveSecondsAndWalksByCount) {
  // Ages 6000, 5001, 5000 and 10 ms; the first line is stamped 0, which must not end the walk.
  for (uint32_t t : {0u, 999u, 1000u, 5990u}) {
    clock.Set(t);
    core::WriteLog("at " + std::to_string(t));
  }
  clock.Set(6000);
  core::ExpireBootLog();
  // The age limit is strict: 5001 ms goes and 5000 ms stays. The survivors move to the front, and
  // the slots they leave are cleared.
  ASSERT_EQ(core::BootLogCount, 2);
  EXPECT_EQ(core::BootLog[0].Text, "at 1000");
  EXPECT_EQ(core::BootLog[1].Text, "at 5990");
  EXPECT_EQ(core::BootLog[2].TimeMs, 0);
  EXPECT_TRUE(core::BootLog[2].Text.empty());
}

TEST_F(LogTest, LayoutFadesShiftsAndRevealsLines) {
  clock.Set(10000);
  core::WriteLog("fading");  // will be 4800 ms old
  clock.Set(14000);
  core::WriteLog("steady");  // 800 ms
  clock.Set(14765);
  core::WriteLog("0123456789");  // 35 ms: young, keeps the previous line's colour and shift
  clock.Set(14800);
  auto lines = core::LayoutBootLog(true);
  ASSERT_EQ(lines.size(), 3u);
  // 4800 ms: c = 255 - 200*255 div 400 = 128, k = 0.25, so 3 px up from y 12.
  EXPECT_EQ(lines[0].Text, "fading");
  EXPECT_EQ(lines[0].Top, 9);
  EXPECT_EQ((std::array<int, 3>{lines[0].R, lines[0].G, lines[0].B}), (std::array<int, 3>{0, 128, 128}));
  // The shift accumulates: the next line stands 12 px lower, then back to cyan with no shift.
  EXPECT_EQ(lines[1].Top, 21);
  EXPECT_EQ(lines[1].G, 255);
  // One character appears per 10 ms, so 35 ms shows three of them followed by the cursor.
  EXPECT_EQ(lines[2].Text, "012_");
  EXPECT_EQ(lines[2].Top, 33);
  EXPECT_EQ(lines[2].G, 255);
}

TEST_F(LogTest, TypewriterRevealTable) {
  clock.Set(1000);
  core::WriteLog("0123456789");
  struct Case {
    uint32_t ageMs;
    // At 100 ms all ten characters are out, but the cursor stays for one more 10 ms step, as if it
    // were an eleventh character. From 110 ms the plain text is shown.
    const char* shown;
  } cases[] = {{0, "_"}, {35, "012_"}, {100, "0123456789_"}, {109, "0123456789_"}, {110, "0123456789"}};
  for (const auto& c : cases) {
    clock.Set(1000 + c.ageMs);
    auto lines = core::LayoutBootLog(false);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Text, c.shown) << c.ageMs;
  }
}

TEST_F(LogTest, WithoutExpiryEveryLineIsCyanAndUnshiftedAndAFutureLineIsSkipped) {
  clock.Set(100);
  core::WriteLog("old");
  clock.Set(5000);
  core::WriteLog("future");
  // With expiry on, a line of 4700 ms would already be fading, as the fade runs from 4600 to 5000
  // ms. The other line has an age of -200 ms and must give no output, not even a cursor.
  clock.Set(4800);  // "old" is 4700 ms old; "future" is stamped after now
  auto lines = core::LayoutBootLog(false);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].Text, "old");
  EXPECT_EQ(lines[0].Top, 12);
  EXPECT_EQ(lines[0].G, 255);
}

TEST_F(LogTest, DrawBootLogExpiresThenDrawsOnlyWithDebugOn) {
  int calls = 0;
  size_t drawn = 0;
  void* seenTarget = nullptr;
  core::Hooks.DrawBootLog = [&](const std::vector<core::BootLogDrawLine>& lines, void* target) {
    ++calls;
    drawn = lines.size();
    seenTarget = target;
  };
  clock.Set(0);
  core::WriteLog("a");
  clock.Set(7000);
  core::WriteLog("b");
  // Expiry does not depend on Debug: "a" is 7000 ms old and goes although nothing is drawn.
  // Otherwise stale lines would show up once Debug is switched on.
  core::DrawBootLog(true);  // Debug off: expires, draws nothing
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(core::BootLogCount, 1);
  core::Config.Debug = true;
  int dc = 0;
  // The address of dc serves as a recognisable pointer, to show that the target reaches the hook
  // unchanged.
  core::DrawBootLog(true, &dc);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(drawn, 1u);
  EXPECT_EQ(seenTarget, &dc);
  clock.Set(20000);
  // "b" is now 13000 ms old. With no lines left the hook is not called at all, so the count stays
  // at 1.
  core::DrawBootLog(true);  // everything expired: the log is empty
  EXPECT_EQ(calls, 1);
}

TEST_F(LogTest, BlockTraceNestsTimesAndCapsOpenBlocks) {
  std::vector<std::string> trace;
  core::Hooks.DebugWrite = [&](std::string_view s) { trace.emplace_back(s); };
  clock.Set(100);
  core::DebugLog("begin", 1, "Outer");
  clock.Set(130);
  core::DebugLog("inner", 1, "Inner");
  core::DebugLog("detail");
  clock.Set(150);
  core::DebugLog("done", -1);
  core::DebugLog("done", -1);
  // An opening call writes its tag and then the text one space deeper; a closing call writes the
  // text first and then the tag with the time since opening. Inner lasts 150 - 130 = 20 ms, Outer
  // 150 - 100 = 50 ms.
  EXPECT_EQ(trace, (std::vector<std::string>{"[Outer]", " begin", " [Inner]", "  inner", "  detail",
                                             "  done", " [/Inner] (20ms)", " done", "[/Outer] (50ms)"}));
  trace.clear();
  core::DebugLog("no block", -1);  // nothing open: only the text line
  EXPECT_EQ(trace, (std::vector<std::string>{"no block"}));
  // Fills the trace to its limit of 41 open blocks. A further opening call writes neither tag nor
  // text and leaves the depth as it is.
  for (int i = 0; i < 41; ++i) core::DebugLog("x", 1, "B");
  trace.clear();
  core::DebugLog("ignored", 1, "Extra");
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(core::TraceDepth, 41);
}

TEST_F(LogTest, InitDebugLogDeletesDebugTxtAndWritesTheHeader) {
  temp.Write("_kvrfiles/debug.txt", "old trace");
  core::InitDebugLog();
  EXPECT_FALSE(std::filesystem::exists(Data("debug.txt")));
  ASSERT_EQ(core::BootLogCount, 2);
  EXPECT_EQ(core::BootLog[0].Text, std::string(67, '-'));
  const std::string& header = core::BootLog[1].Text;
  EXPECT_TRUE(header.starts_with("[Main] quelvatori 0.1(0) start on ")) << header;
  // yyyy/mm/dd hh:nn:ss
  std::string stamp = header.substr(header.size() - 19);
  EXPECT_EQ(stamp[4], '/');
  EXPECT_EQ(stamp[10], ' ');
  EXPECT_EQ(stamp[13], ':');
  // The header opens a level, so the log lines that follow are indented under it.
  EXPECT_EQ(core::LogIndent, 1);
}

}  // namespace
