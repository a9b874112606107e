// lastplay.txt: the exact bytes of one-player and two-player blocks, appending and deleting.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include "chart/chart_prepare.h"
#include "core/clock.h"
#include "play/last_play_log.h"
#include "play/play_state.h"
#include "support/temp_dir.h"
#include "play/play_hooks.h"

namespace play {
namespace {

class LastPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    play::ResetAll();
    core::AppPath = dir.path();
    header.PlayLevel = 7;
    header.Genre = "テクノ";
    header.Title = "Song";
    header.Artist = "Me";
    header.LengthMs = 125000;
    Stats[0].Score = 123456.5;
    Stats[0].JPts = 1234.5f;
    Stats[0].JudgeCounts = {100, 20, 3, 2, 1};
    Stats[1].Score = 99000;
    Stats[1].JPts = 0.25f;
    Stats[1].JudgeCounts = {1, 0, 0, 0, 12};
  }
  void TearDown() override {
    core::AppPath.clear();
    chart::Prepared.PlayerCount = 1;
  }
  testsupport::TempDir dir;
  chart::ChartHeader header;
};

// "★" is 81 9A and "テクノ" 83 65 83 4E 83 6D in CP932.
const char kChartLine[] = "3>\t\x81\x9a" "7 [\x83\x65\x83\x4e\x83\x6d] Song / Me\t<02:05>\r\n";

TEST_F(LastPlayTest, OnePlayerBlockBytes) {
  chart::Prepared.PlayerCount = 1;
  AppendLastPlay(3, header);
  EXPECT_EQ(dir.Read("lastplay.txt"), std::string(kChartLine) +
                                          "1P> SCORE:123456.5 JPTS:1234.5\r\n"
                                          "    [JG:100 GR:20 GO:3 BA:2 PO:1]\r\n"
                                          "\r\n");
}

TEST_F(LastPlayTest, TwoPlayerBlockBytes) {
  chart::Prepared.PlayerCount = 2;
  AppendLastPlay(3, header);
  EXPECT_EQ(dir.Read("lastplay.txt"), std::string(kChartLine) +
                                          "1P> SCORE:123456.5 JPTS:1234.5\r\n"
                                          "    [JG:100 GR:20 GO:3 BA:2 PO:1]\r\n"
                                          "2P> SCORE:99000 JPTS:0.25\r\n"
                                          "    [JG:1 GR:0 GO:0 BA:0 PO:12]\r\n"
                                          "\r\n");
}

TEST_F(LastPlayTest, PlaysAppendUntilANewSelectionDeletesThem) {
  AppendLastPlay(0, header);
  AppendLastPlay(1, header);
  std::string two = dir.Read("lastplay.txt");
  EXPECT_EQ(two.substr(0, 2), "0>");
  EXPECT_NE(two.find("\r\n\r\n1>"), std::string::npos);
  DeleteLastPlay();
  EXPECT_FALSE(std::ifstream(dir.File("lastplay.txt")).good());
  DeleteLastPlay();  // a missing file is no error
  AppendLastPlay(5, header);
  EXPECT_EQ(dir.Read("lastplay.txt").substr(0, 2), "5>");
}

// A full disk in the middle of a block: the file keeps the blocks before it and nothing of the
// block that did not fit. The file-size limit makes the write fail part-way, as a full disk does.
TEST_F(LastPlayTest, FailedWriteCutsTheFileBackToItsOldLength) {
  chart::Prepared.PlayerCount = 1;
  AppendLastPlay(1, header);
  const std::string first = dir.Read("lastplay.txt");
  ASSERT_FALSE(first.empty());

  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit tight = old;
  tight.rlim_cur = first.size() + 20;  // room for part of the next block only
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tight), 0);
  AppendLastPlay(2, header);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(dir.Read("lastplay.txt"), first);
  AppendLastPlay(3, header);
  EXPECT_EQ(dir.Read("lastplay.txt").substr(first.size()).substr(0, 2), "3>");
}

}  // namespace
}  // namespace play
