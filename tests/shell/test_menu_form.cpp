// The start-up menu's model: every control of the four pages and the settings it writes (read
// back through the settings file), the load from the settings, page turning, the start button
// with its auto-start timer, the input routing, closing, and the numbers typed into its boxes.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "shell_fixture.h"

namespace {

using shell::MenuControl;
using shell::StateOf;
using enum shell::MenuControl;

// Fixture for the menu tests. LoadMenu() covers the plain case; a test that needs particular
// settings calls the two load steps itself and edits core::Config between them.
class MenuFormTest : public ShellTest {
 protected:
  // The menu as a first start shows it: no settings file, so the fixed default set.
  void LoadMenu() {
    // The order matters: MenuLoad() fills the controls from core::Config, so the settings have to
    // be in place first.
    core::LoadConfig();
    shell::MenuLoad();
  }
};

// The settings lines that differ between two saves.
std::set<std::string> Changed(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
  // Only the keys of the later save are walked, so a new or altered line is returned as
  // "key=value", while a line that disappeared goes unreported.
  std::set<std::string> out;
  for (const auto& [key, value] : after) {
    auto it = before.find(key);
    if (it == before.end() || it->second != value) out.insert(key + "=" + value);
  }
  return out;
}

// One row of the control table. The kind of the control decides which fields are read: combo boxes
// use value and item, check boxes value alone, text boxes text alone. An empty writes set demands
// that the saved settings stay identical.
struct ControlRow {
  MenuControl control;
  int32_t value;                 // the combo item chosen, or 1 / 0 to tick / untick
  std::string_view item;         // the chosen item's text (combos)
  std::string_view text;         // the text typed (text boxes)
  std::set<std::string> writes;  // the settings lines that change
};

// Every control of the four pages. The menu starts from the default set: both load modes 0,
// CourseLoadMode 0, ScreenColors 1, DrawLimit 1, preview and endless 1, ShowClearedOnList and
// CourseEffect on, SCRATCH2P 0.
const ControlRow kControlRows[] = {
    {cmbWAVMode, 1, "逐次読込", {}, {"Setting.WAVLoadmode=1"}},
    {cmbBGAMode, 1, "逐次読込", {}, {"Setting.BMPLoadmode=1"}},
    {cmbCourse, 2, "初回一括", {}, {"Setting.CourseLoadMode=2"}},
    {cmbScrColors, 3, "32bit(16777216)", {}, {"Setting.ScreenColors=3"}},
    {cmbDrawLimit, 2, "かなり制限(3)", {}, {"Setting.DrawLimit=3"}},
    {chkDirectBlt, 1, {}, {}, {"Setting.DirectBlt=True"}},
    {chkNoWait, 1, {}, {}, {"Setting.NOVSync=True"}},
    {chkNoSmooth, 1, {}, {}, {"Setting.NOSMOOTHSCROLL=True"}},
    {chkPreview, 0, {}, {}, {"Setting.BMSPreview=0"}},
    {chkEndless, 0, {}, {}, {"Setting.ENDLESSMODE=0"}},
    {chkClearList, 0, {}, {}, {}},  // shown, but writes nothing
    {chkDontStretch, 1, {}, {}, {"Setting.DontStretch=True"}},
    {chkBGARelease, 1, {}, {}, {"Setting.BMPRelease=1"}},
    {chkRealtimeStretch, 1, {}, {}, {"Setting.RealtimeStretch=True"}},
    {chkcourseShowSBG, 0, {}, {}, {"Setting.CourseEffect=False"}},
    {txtWait, 0, {}, "2.5", {}},        // read when the game starts
    {txtUserName, 0, {}, "KVR", {}},    // read when the game starts
    {chkNoLimit, 1, {}, {}, {}},        // read when the scan starts
    {chkNoConfirm, 1, {}, {}, {}},
    {cmbScrAlign0, 1, "右", {}, {"Setting.SCRATCH1P=1"}},
    {cmbScrAlign1, 1, "右", {}, {"Setting.SCRATCH2P=1"}},
    {chkDebugDisp, 1, {}, {}, {"Core.Debug=True"}},
    {chkWindowed, 1, {}, {}, {"Core.ddmode_Windowed=True", "Setting.DirectBlt=True"}},
    {chkHalfsize, 1, {}, {}, {"Core.ddmode_Windowed_Half=True"}},
    {txtMaxObj, 0, {}, "12abc", {"Core.numObjs=12"}},
};

TEST_F(MenuFormTest, EveryControlWritesItsOneSetting) {
  for (const ControlRow& row : kControlRows) {
    const shell::MenuControlInfo& info = shell::InfoOf(row.control);
    SCOPED_TRACE(std::string(info.name));
    // The fixture is built once for the whole test, not once per row, so each row resets the state
    // itself. AppPath is set again after the reset to keep the settings file inside the temporary
    // folder.
    ResetAll();
    core::AppPath = temp.path();
    std::filesystem::remove(Data("kvr_conf.ini"));  // each row from a first start
    LoadMenu();
    // Taken after the menu has loaded, so whatever loading itself changes in the settings is not
    // counted as a write of the control under test.
    const auto before = SavedSettings();
    switch (info.kind) {
      case shell::ControlKind::kComboBox:
        // Guards the indexing below. A negative value would also fail, because the cast turns it
        // into a huge number. ASSERT leaves the whole test, so the remaining rows do not run after
        // a failure here.
        ASSERT_LT(static_cast<size_t>(row.value), StateOf(row.control).items.size());
        EXPECT_EQ(StateOf(row.control).items[static_cast<size_t>(row.value)], row.item);
        shell::SetComboIndex(row.control, row.value);
        break;
      case shell::ControlKind::kCheckBox:
        shell::SetChecked(row.control, row.value != 0);
        EXPECT_EQ(StateOf(row.control).checked, row.value != 0);  // the box shows the change
        break;
      case shell::ControlKind::kTextBox:
        shell::SetText(row.control, std::string(row.text));
        break;
      default: FAIL() << "not a settings control";
    }
    // The sets must match exactly, so an extra write fails as surely as a missing one. Ticking
    // chkWindowed has to change two lines, its own and DirectBlt. Choosing item 2 of cmbDrawLimit
    // has to store 3, because that setting is one above the list index.
    EXPECT_EQ(Changed(before, SavedSettings()), row.writes);
  }
}

TEST_F(MenuFormTest, EveryControlIsOnItsPage) {
  std::map<int, std::set<std::string_view>> pages;
  // Names are gathered in a set per page, so two controls sharing a name on one page would count
  // once. Controls outside the four pages are filed under kWholeForm.
  for (const auto& info : shell::MenuControls()) pages[info.page].insert(info.name);
  EXPECT_EQ(pages[0].size(), 17u);
  EXPECT_EQ(pages[1], (std::set<std::string_view>{"lstSPath", "cmdAdd(0)", "cmdAdd(1)", "cmdSStart",
                                                  "chkNoLimit", "chkNoConfirm"}));
  EXPECT_EQ(pages[2].size(), 5u);
  EXPECT_EQ(pages[3], (std::set<std::string_view>{"chkDebugDisp", "chkWindowed", "chkHalfsize", "txtMaxObj"}));
  EXPECT_EQ(pages[shell::kWholeForm], (std::set<std::string_view>{"cmdNorm", "cmdKeyCfg"}));
}

// Edits the settings between the two load steps, then checks both directions: what the boxes show,
// and which settings MenuLoad() itself corrects.
TEST_F(MenuFormTest, LoadShowsTheSettingsAndKeepsThem) {
  core::LoadConfig();
  core::Config.ddmode_Windowed = true;  // windowed mode turns DirectBlt on
  core::Config.DirectBlt = false;
  core::Config.BMPRelease = 1;          // always back to 0
  core::Config.DRAWLIMIT = 2;
  core::Config.PreviewDelay = 2500;
  core::Config.ScratchRight = {true, false};
  core::Config.MyName = "PLAYER";
  shell::MenuLoad();

  EXPECT_TRUE(core::Config.DirectBlt);
  EXPECT_TRUE(StateOf(chkDirectBlt).checked);
  EXPECT_EQ(core::Config.BMPRelease, 0);
  EXPECT_FALSE(StateOf(chkBGARelease).checked);
  EXPECT_FALSE(StateOf(chkBGARelease).enabled);
  // The list index is the setting minus one: DRAWLIMIT 2 selects item 1, and showing it must leave
  // the setting at 2.
  EXPECT_EQ(StateOf(cmbDrawLimit).listIndex, 1);
  EXPECT_EQ(core::Config.DRAWLIMIT, 2);
  // The setting is in milliseconds and the box in seconds, so 2500 appears as 2.5.
  EXPECT_EQ(StateOf(txtWait).text, "2.5");
  EXPECT_EQ(StateOf(txtMaxObj).text, "65535");
  EXPECT_EQ(StateOf(txtUserName).text, "PLAYER");
  EXPECT_EQ(StateOf(cmbScrAlign0).listIndex, 1);
  EXPECT_EQ(StateOf(cmbScrAlign1).listIndex, 0);
  EXPECT_EQ(StateOf(cmbScrColors).listIndex, 1);
  EXPECT_TRUE(StateOf(chkPreview).checked);
  EXPECT_TRUE(StateOf(chkClearList).checked);
  EXPECT_EQ(shell::frmMenu.caption, "quelvatori startup menu");
  EXPECT_EQ(shell::frmMenu.page, 0);
}

// A list index of -1 means nothing is selected. Loading must neither clamp such a value nor write
// the empty selection back, otherwise merely opening the menu would alter the settings.
TEST_F(MenuFormTest, ValuesOutOfAComboShowNothingAndStayAsRead) {
  core::LoadConfig();
  core::Config.DRAWLIMIT = 0;      // 0 - 1: before the first item
  core::Config.ScreenColors = 9;   // after the last
  core::Config.WAVLoadmode = -1;
  // The list ends at item 2, so 3 is the first value past it.
  core::Config.CourseLoadMode = 3;
  shell::MenuLoad();
  for (MenuControl id : {cmbDrawLimit, cmbScrColors, cmbWAVMode, cmbCourse}) {
    EXPECT_EQ(StateOf(id).listIndex, -1) << shell::InfoOf(id).name;
  }
  EXPECT_EQ(core::Config.DRAWLIMIT, 0);
  EXPECT_EQ(core::Config.ScreenColors, 9);
  EXPECT_EQ(core::Config.WAVLoadmode, -1);
  EXPECT_EQ(core::Config.CourseLoadMode, 3);
}

TEST_F(MenuFormTest, SkinBoxesSelectTheMappedSkinsIgnoringLetterCase) {
  // Set before MenuLoad(), which asks for the skins while it fills the three boxes.
  shell::Select.UpdateSkinList = [] {
    return std::vector<shell::SkinChoice>{{"/kvr/_kvrfiles/default.brd", "DEFAULT"},
                                          {"/kvr/_kvrfiles/Neon.brd", "NEON"},
                                          {"/kvr/_kvrfiles/dp.brd", "DOUBLE"}};
  };
  core::LoadConfig();
  // The first two paths differ from the listed files only in letter case; the third matches none
  // of them.
  core::Config.SkinMap = {"/kvr/_kvrfiles/DEFAULT.BRD", "/kvr/_kvrfiles/neon.brd", "/gone/x.brd"};
  // 7 is not a valid index into three skins, so a slot that still holds 7 afterwards was left
  // alone by the load.
  core::Config.SkinMapIndex = {7, 7, 7};
  shell::MenuLoad();

  EXPECT_EQ(StateOf(cmbSkinMap0).items, (std::vector<std::string>{"DEFAULT", "NEON", "DOUBLE"}));
  EXPECT_EQ(StateOf(cmbSkinMap0).listIndex, 0);
  EXPECT_EQ(StateOf(cmbSkinMap1).listIndex, 1);
  EXPECT_EQ(StateOf(cmbSkinMap2).listIndex, -1);
  // A slot with a selection takes the skin's own file name; one without keeps its values.
  EXPECT_EQ(core::Config.SkinMap[0], "/kvr/_kvrfiles/default.brd");
  EXPECT_EQ(core::Config.SkinMap[1], "/kvr/_kvrfiles/Neon.brd");
  EXPECT_EQ(core::Config.SkinMap[2], "/gone/x.brd");
  EXPECT_EQ(core::Config.SkinMapIndex, (std::array<int16_t, 3>{0, 1, 7}));

  // A choice made by hand fills the slot that loading left unmatched: path and index are both
  // replaced, and the path reaches the settings file.
  shell::SetComboIndex(cmbSkinMap2, 2);
  EXPECT_EQ(core::Config.SkinMap[2], "/kvr/_kvrfiles/dp.brd");
  EXPECT_EQ(core::Config.SkinMapIndex[2], 2);
  EXPECT_EQ(SavedSettings()["Skin.DP"], "/kvr/_kvrfiles/dp.brd");
}

// Pages run from 0 to 3 and wrap at both ends: 3 goes forward to 0, and 0 goes back to 3. Shift
// only reverses the direction; without Ctrl the page stays put.
TEST_F(MenuFormTest, CtrlTabTurnsThePagesRound) {
  struct Row {
    int32_t page;
    bool ctrl, shift;
    int32_t expected;
  };
  const Row rows[] = {
      {3, true, false, 0}, {0, true, true, 3}, {1, true, false, 2},
      {2, true, true, 1},  {1, false, false, 1}, {1, false, true, 1},
  };
  LoadMenu();
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.page) + (r.ctrl ? " ctrl" : "") + (r.shift ? " shift" : ""));
    shell::SelectMenuPage(r.page);
    shell::MenuKeyDown(shell::FormKey::kTab, r.ctrl, r.shift);
    EXPECT_EQ(shell::frmMenu.page, r.expected);
  }
}

TEST_F(MenuFormTest, StartWithJukeListsStartsTheGame) {
  int updates = 0;
  shell::Select.UpdateJukeList = [&] {
    ++updates;
    return 2;
  };
  shell::Select.MakeBMSListFile = [](bool) -> bool {
    // ADD_FAILURE records the error and carries on. FAIL would not compile here, since it returns
    // without a value and this lambda must return a bool.
    ADD_FAILURE() << "no scan while juke lists exist";
    return false;
  };
  LoadMenu();
  shell::ShowMenu();
  // Typing alone does not store the name; it is read when the start button is clicked.
  shell::SetText(txtUserName, "NEWNAME");
  shell::ClickButton(cmdNorm);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(core::Config.MyName, "NEWNAME");
  EXPECT_TRUE(shell::frmMenu.GameStarted);
  EXPECT_EQ(shell::DefaultStartGameCalls, 1);
  EXPECT_FALSE(shell::frmMenu.visible);  // the default start ends at once, as an early end does
}

TEST_F(MenuFormTest, StartWithoutJukeListsScansFirst) {
  // Both outcomes of the scan run in one test, so the state is reset and the callback set anew on
  // each pass.
  for (const bool found : {false, true}) {
    SCOPED_TRACE(found ? "the scan finds charts" : "the scan finds nothing");
    ResetAll();
    core::AppPath = temp.path();
    std::vector<bool> scans;
    shell::Select.MakeBMSListFile = [&](bool noLimit) {
      scans.push_back(noLimit);
      return found;
    };
    // Set before the menu loads; it must arrive at the scan as its noLimit argument, which the
    // recorded list checks along with the scan running just once.
    core::NoDepthLimit = true;
    LoadMenu();
    shell::ShowMenu();
    shell::MenuKeyDown(shell::FormKey::kEnter, false, false);  // the default button
    EXPECT_EQ(scans, std::vector<bool>{true});
    bool logged = false;
    // The message may stand anywhere in the boot log, but its text has to match in full.
    for (const auto& line : core::BootLog) logged |= line.Text == "# BMS-list(s) aren't found. Make now.";
    EXPECT_TRUE(logged);
    EXPECT_EQ(shell::DefaultStartGameCalls, found ? 1 : 0);
    // Without charts the menu stays open, and input keeps going to the menu's own poll.
    EXPECT_EQ(shell::frmMenu.GameStarted, found);
    EXPECT_EQ(shell::frmMenu.visible, !found);
  }
}

TEST_F(MenuFormTest, AutoStartPressesStartOnce100MsLater) {
  // Returning 0 is still enough for the press to reach StartGame, with no scan callback set by
  // this test.
  shell::Select.UpdateJukeList = [] { return 0; };
  int starts = 0;
  shell::StartGame = [&] { ++starts; };
  LoadMenu();
  shell::EnableAutoStart();
  // Advancing the clock fires nothing by itself; the timer runs when messages are pumped. At 99 ms
  // nothing may happen, and one more millisecond reaches the 100.
  clock.Advance(99);
  platform::PumpMessages();
  EXPECT_EQ(starts, 0);
  clock.Advance(1);
  platform::PumpMessages();
  EXPECT_EQ(starts, 1);
  EXPECT_FALSE(shell::AutoStartEnabled());
  // Time enough for five more periods, so a timer that kept repeating would raise the count.
  clock.Advance(500);
  platform::PumpMessages();
  EXPECT_EQ(starts, 1);
}

TEST_F(MenuFormTest, InputNotificationsGoToTheMenuPollUntilTheGameStarts) {
  std::vector<int16_t> dialog, game;
  shell::WireMenuHooks();
  // Assigned after WireMenuHooks(), so that these recorders replace the wired handlers and not the
  // reverse.
  media::Hooks.KeyConfigBtnDown = [&](int16_t code, int16_t) { dialog.push_back(code); };
  media::Hooks.DispatchKeyDown = [&](int16_t& code) { game.push_back(code); };
  media::InitDI_Keyboard(platform::kGameWindow);
  LoadMenu();
  devices.SetKey(30, true);
  platform::SignalInputEvent();
  platform::PumpMessages();
  // This flag alone switches the route; no game is started here. Key 30 is still held when 31 goes
  // down, yet the game receives only 31, so a held key is not reported a second time.
  shell::frmMenu.GameStarted = true;
  devices.SetKey(31, true);
  platform::SignalInputEvent();
  platform::PumpMessages();
  EXPECT_EQ(dialog, std::vector<int16_t>{30});
  EXPECT_EQ(game, std::vector<int16_t>{31});
}

TEST_F(MenuFormTest, ClosingTheMenuClosesTheGameWindowOnce) {
  int windowCloses = 0;
  shell::WireMenuHooks();
  shell::GameWindowClose = [&] { ++windowCloses; };
  LoadMenu();
  shell::ShowMenu();
  shell::ShowKeyConfig();
  // The window's close message reaches the menu first while it is shown. It takes the key dialog
  // down with it and passes on exactly one close to the game window.
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
  EXPECT_FALSE(shell::frmMenu.visible);
  // Closing sets GameStarted as well, so the flag by itself does not prove that a game was
  // launched.
  EXPECT_TRUE(shell::frmMenu.GameStarted);
  EXPECT_FALSE(shell::frmKeyCnf.visible);
  EXPECT_EQ(windowCloses, 1);
  // Once the menu is gone, the window's close box is the window's own.
  platform::SendWindowMessage(platform::kGameWindow, platform::kWmClose, 0, 0);
  EXPECT_EQ(windowCloses, 2);
}

TEST_F(MenuFormTest, DropsGoToTheSearchPathListOnlyWhileItsPageIsShown) {
  std::vector<std::string> windowDrops;
  shell::WireMenuHooks();
  shell::GameWindowDrop = [&](const std::vector<std::string>& p) { windowDrops.insert(windowDrops.end(), p.begin(), p.end()); };
  LoadMenu();
  shell::ShowMenu();
  // With another page in front the drop is discarded: it enters neither the list nor, as checked
  // further down, the game window's handler.
  platform::Hooks.OnDropFiles({temp.path()});  // page 0: the list is not shown
  EXPECT_TRUE(shell::frmMenu.lstSPath.empty());
  shell::SelectMenuPage(1);
  platform::Hooks.OnDropFiles({temp.path()});
  ASSERT_EQ(shell::frmMenu.lstSPath.size(), 1u);
  EXPECT_EQ(shell::frmMenu.lstSPath[0].folder, temp.path());
  EXPECT_TRUE(windowDrops.empty());  // never the game window's while the menu is shown
  // Hiding the menu is what hands drops back to the game window.
  shell::HideMenu();
  platform::Hooks.OnDropFiles({"/somewhere"});
  EXPECT_EQ(windowDrops, std::vector<std::string>{"/somewhere"});
}

TEST_F(MenuFormTest, ScanProgressShowsInTheCaption) {
  shell::WireMenuHooks();
  LoadMenu();
  core::Hooks.SearchCaption("Seaching 3... /music/");
  EXPECT_EQ(shell::frmMenu.caption, "Seaching 3... /music/");
}

// Needs no fixture, as the conversion depends on the text alone. The number at the front counts
// and trailing letters are ignored; text without one gives 0.
TEST(MenuNumbers, ObjectCapacityFromTypedText) {
  struct Row {
    std::string_view text;
    int32_t numObjs;
  };
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Blanks are skipped even
  // between digits, so " 1 2 " is 12, and &H marks hexadecimal. Negative numbers become 0, and
  // large ones stop at 4000000.
  const Row rows[] = {
      {"12abc", 12}, {"abc", 0},          {"", 0},         {"0", 0},
      {"-5", 0},     {"65535", 65535},    {"2.5", 2},      {"3.5", 4},
      {"&H10", 16},  {"1e9", 4000000},    {"99999999999999999999999", 4000000},
      {" 1 2 ", 12},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text));
    EXPECT_EQ(shell::NumObjsFromText(r.text), r.numObjs);
  }
}

// The box holds seconds and the result is whole milliseconds, kept between 1 and INT32_MAX. Empty,
// non-numeric, zero and negative text all give the minimum of 1.
TEST(MenuNumbers, PreviewDelayFromTheWaitBox) {
  struct Row {
    std::string_view text;
    int32_t ms;
  };
  // 0.0005 is half a millisecond, which would round to 0 and is raised to 1; 0.0015 is 1.5 ms and
  // rounds to 2. The s in "1.5s" is ignored, and 1e12 seconds is capped.
  const Row rows[] = {
      {"0.5", 500}, {"0", 1},      {"", 1},        {"abc", 1},          {"-3", 1},
      {"2.5", 2500}, {"0.0005", 1}, {"0.0015", 2}, {"1e12", INT32_MAX}, {"1.5s", 1500},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.text));
    EXPECT_EQ(shell::PreviewDelayFromWaitBox(r.text), r.ms);
  }
  // The opposite direction, used when the menu shows the stored delay. A delay must survive the
  // trip through the box unchanged: 2500 becomes "2.5" and then 2500 again.
  EXPECT_EQ(shell::WaitBoxTextOf(500), "0.5");
  EXPECT_EQ(shell::WaitBoxTextOf(1), "0.001");
  EXPECT_EQ(shell::PreviewDelayFromWaitBox(shell::WaitBoxTextOf(2500)), 2500);
}

}  // namespace
