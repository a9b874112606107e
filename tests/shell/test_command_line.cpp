// The command line: how a text splits into tokens, what each token is, and what the whole line
// does to the song list, the settings and the play (recorded, never run here).
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "chart/chart_model.h"
#include "play/play_state.h"
#include "select/song_list.h"
#include "shell/exit_app.h"
#include "shell_fixture.h"

namespace {

using shell::TokenKind;

// One line of text and the tokens it must split into, in order and with the quotes gone.
struct TokenRow {
  const char* text;
  std::vector<std::string> tokens;
};

TEST(CommandLineTokens, QuotesKeepBlanksAndDisappear) {
  const TokenRow rows[] = {
      {"a.bms", {"a.bms"}},
      {"\"/My Songs/a b.bms\" -B-", {"/My Songs/a b.bms", "-B-"}},
      // A quote inside a token joins the quoted blanks into it.
      {"ab\"c d\"e f", {"abc de", "f"}},
      // An unmatched quote quotes the rest of the line.
      {"x \"rest of  line", {"x", "rest of  line"}},
      // Two blanks in a row give an empty token.
      {"a  b", {"a", "", "b"}},
      {"", {""}},
  };
  // The trace names the text in a failure, as the rows share one expectation.
  for (const TokenRow& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(shell::TokenizeCommandLine(row.text), row.tokens);
  }
}

// Going from arguments to text and back: an argument with a blank is put in quotes, the others are
// written as they are, and no arguments give an empty text.
TEST(CommandLineTokens, ArgumentsComeBackWholeThroughTheText) {
  const std::vector<std::string> args = {"/music/My Song/a b.bms", "-B-", "x.kpl", "he said \"hi\""};
  const std::string text = shell::CommandLineText(args);
  EXPECT_EQ(text, "\"/music/My Song/a b.bms\" -B- x.kpl he said \"hi\"");
  const std::vector<std::string> tokens = shell::TokenizeCommandLine(text);
  // An assertion, not an expectation, because the lines below index tokens 0 to 2 and a shorter
  // result would be read past its end.
  ASSERT_GE(tokens.size(), 3u);
  EXPECT_EQ(tokens[0], args[0]);
  EXPECT_EQ(tokens[1], args[1]);
  EXPECT_EQ(tokens[2], args[2]);
  EXPECT_EQ(shell::CommandLineText({}), "");
}

struct KindRow {
  const char* token;
  TokenKind kind;
};

// Switch letters count in either case. For B and W a bare letter or "+" turns the setting off and
// "-" turns it on, so "-B-" is kNoBgaOn; P and Q take whatever follows them, as "-pfoo" shows.
// What fits no switch and is no .kpl file counts as a chart, even a lone "-".
TEST(CommandLineTokens, EachTokenIsOneKind) {
  const KindRow rows[] = {
      {"-P", TokenKind::kPassOver},
      {"-pfoo", TokenKind::kPassOver},
      {"-Q-", TokenKind::kPassOver},
      {"-q+", TokenKind::kPassOver},
      {"-S", TokenKind::kStop},
      {"-B", TokenKind::kNoBgaOff},
      {"-b+", TokenKind::kNoBgaOff},
      {"-B-", TokenKind::kNoBgaOn},
      {"-W", TokenKind::kNoWavOff},
      {"-W+", TokenKind::kNoWavOff},
      {"-w-", TokenKind::kNoWavOn},
      // Stored settings change only through the exact forms.
      {"-Bogus.bms", TokenKind::kUnknownSwitch},
      {"-W-x", TokenKind::kUnknownSwitch},
      // "/" begins an absolute path, never a switch.
      {"/B-", TokenKind::kChart},
      {"/Papers/song.bms", TokenKind::kChart},
      {"/Songs/a.bms", TokenKind::kChart},
      {"list.KPL", TokenKind::kListFile},
      {"/music/list.kpl", TokenKind::kListFile},
      {"list.kplay", TokenKind::kChart},
      {"-", TokenKind::kChart},
      {"-X", TokenKind::kChart},
      {"", TokenKind::kEmpty},
  };
  for (const KindRow& row : rows) {
    SCOPED_TRACE(row.token);
    EXPECT_EQ(shell::ClassifyToken(row.token), row.kind);
  }
}

class CommandLineTest : public ShellTest {
 protected:
  // The order matters: the base class empties the hooks, WireAll fills them, and only then are two
  // of them replaced by recorders. Wired later, WireAll could put its own functions back, and a
  // test would start a play or end the test process.
  void SetUp() override {
    ShellTest::SetUp();
    shell::WireAll();
    shell::CommandLine.PlayCommandLineEntry = [this](int32_t index) { played.push_back(index); };
    // The recorder returns, unlike a real end of the process, so code after the call still runs
    // and the test can look at what was left behind.
    shell::Exit.EndProcess = [this](int status) { ended.push_back(status); };
    chart::InitDigitTables();
  }
  // A copy of a fixture chart in the temporary folder.
  std::string Chart(const std::string& name) {
    const std::string path = temp.File(name);
    // The name may carry a folder, as in "My Songs/a b.bms", and copy_file does not create it. Nor
    // does copy_file overwrite by default: using one name twice in a test throws.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::filesystem::copy_file(std::string(KVR_FIXTURES_DIR) + "/chart/sevenkey_ln.bms", path);
    return path;
  }
  // A play list holding the given charts.
  std::string PlayList(const std::string& name, const std::vector<std::string>& charts) {
    // The song list is shared by the whole program, so it is emptied before, to save just these
    // charts, and again after, so that entries found later can only come from the command line
    // under test.
    songselect::ClearList();
    for (const std::string& c : charts) songselect::AddListEntry(c);
    const std::string path = temp.File(name);
    EXPECT_TRUE(songselect::SaveListFile(path, true));
    songselect::ClearList();
    return path;
  }
  std::vector<std::string> ListPaths() const {
    std::vector<std::string> out;
    for (const auto& e : songselect::SongList) out.push_back(e.FilePath);
    return out;
  }
  std::vector<int32_t> played;
  std::vector<int> ended;
};

// Two charts on the line give two entries but one play, of index 0; the switch between them sets
// NoBGA and takes no place in the list.
TEST_F(CommandLineTest, ChartsAreListedAndTheFirstIsPlayed) {
  const std::string a = Chart("My Songs/a b.bms");
  const std::string b = Chart("b.bms");
  shell::ParseCommandLine(shell::CommandLineText({a, "-B-", b}));
  EXPECT_EQ(ListPaths(), (std::vector<std::string>{a, b}));
  EXPECT_EQ(played, std::vector<int32_t>{0});
  EXPECT_TRUE(core::Config.NoBGA);
  EXPECT_TRUE(ended.empty());
}

// The line lists a and b, then the list file leaves c alone in the list. Index 0 is played because
// the line named charts, and by then it means c.
TEST_F(CommandLineTest, AListFileAfterChartsReplacesTheirList) {
  const std::string a = Chart("a.bms");
  const std::string b = Chart("b.bms");
  const std::string c = Chart("c.bms");
  const std::string list = PlayList("mine.KPL", {c});
  shell::ParseCommandLine(shell::CommandLineText({a, b, list}));
  EXPECT_EQ(ListPaths(), std::vector<std::string>{c});
  EXPECT_EQ(played, std::vector<int32_t>{0});
}

// Without a chart on the line nothing is played and the process is not ended, though the list is
// loaded and "-W-" still sets NoWAV.
TEST_F(CommandLineTest, OnlyAListFileLoadsItAndStartUpGoesOn) {
  const std::string a = Chart("a.bms");
  const std::string list = PlayList("mine.kpl", {a});
  shell::ParseCommandLine(shell::CommandLineText({"-W-", list}));
  EXPECT_EQ(ListPaths(), std::vector<std::string>{a});
  EXPECT_TRUE(played.empty());
  EXPECT_TRUE(ended.empty());
  EXPECT_TRUE(core::Config.NoWAV);
}

TEST_F(CommandLineTest, SwitchesChangeNothingButTheirSettingAndAreNoCharts) {
  const std::string a = Chart("a.bms");
  // Both settings start on, so that "-b" shows by turning NoBGA off and "-Wx" by leaving NoWAV
  // alone.
  core::Config.NoBGA = true;
  core::Config.NoWAV = true;
  // Written as raw text so that the two blanks before "-b" reach the tokenizer. The path of a
  // stands unquoted and so must hold no blank.
  shell::ParseCommandLine("-Q- -P -Bogus -Wx " + a + "  -b");
  EXPECT_EQ(ListPaths(), std::vector<std::string>{a}) << "the empty token is skipped";
  EXPECT_FALSE(core::Config.NoBGA) << "-b";
  EXPECT_TRUE(core::Config.NoWAV) << "-Wx is no form of the switch";
  EXPECT_EQ(played, std::vector<int32_t>{0});
}

// The missing chart takes no entry: a is second on the line but has index 0 in the list.
TEST_F(CommandLineTest, AMissingChartIsSaidAndOnlyTheChartsThatExistArePlayed) {
  const std::string a = Chart("a.bms");
  shell::ParseCommandLine(shell::CommandLineText({temp.File("gone.bms"), a}));
  EXPECT_EQ(ListPaths(), std::vector<std::string>{a});
  EXPECT_EQ(played, std::vector<int32_t>{0});
  EXPECT_EQ(shell::CommandLine.MissingCommandLineCharts, std::vector<std::string>{temp.File("gone.bms")});
}

TEST_F(CommandLineTest, NothingToPlayIsSaidAndTheProgramEndsWithStatusOne) {
  shell::ParseCommandLine(temp.File("gone.bms"));
  EXPECT_TRUE(played.empty());
  // The box must exist before its text is read.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_NE(boxes.shown[0].text.find(temp.File("gone.bms")), std::string::npos);
  EXPECT_EQ(ended, std::vector<int>{1});
  // ExitApp leaves this key file behind, which a bare call of EndProcess would not.
  EXPECT_TRUE(std::filesystem::exists(Data("kvr_keycnf.dat"))) << "ended through ExitApp";
}

// Index 0 is just past the end of an empty list and -1 lies before it; each refusal shows one box.
TEST_F(CommandLineTest, PlayListEntryRefusesAnEntryThatIsNotThere) {
  songselect::ClearList();
  EXPECT_FALSE(shell::PlayListEntry(0));
  EXPECT_FALSE(shell::PlayListEntry(-1));
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_FALSE(std::filesystem::exists(core::AppPath + "/lastplay.txt")) << "nothing was played";
}

TEST_F(CommandLineTest, AChartThatDoesNotLoadIsNotPlayedOrScored) {
  const std::string path = Chart("gone.bms");
  songselect::ClearList();
  songselect::AddListEntry(path);
  // Removed only once it is listed, so index 0 is valid and the refusal comes from loading the
  // chart, not from the index.
  std::filesystem::remove(path);
  EXPECT_FALSE(shell::PlayListEntry(0));
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(core::AppPath + "/lastplay.txt"));
  EXPECT_FALSE(std::filesystem::exists(temp.File("gone.ksd")));
}

}  // namespace
