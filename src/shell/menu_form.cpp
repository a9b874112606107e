/*
 * Keeps the menu form's state in frmMenu and carries it to and from core::Config. MenuLoad fills
 * the controls from the settings; afterwards SetComboIndex, SetChecked and SetText store a change
 * and raise OnChanged, which writes the matching setting. Starting goes through cmdNorm_Click, by
 * button, Enter key or auto-start timer, and needs a song list first. frmMenu.GameStarted decides
 * whether input notices go to the menu's poll or the game's, and frmMenu.visible decides who gets
 * dropped files, close requests and the window title. WireMenuHooks connects these functions to
 * the platform, media, core and song selection code.
 */
#include "shell/menu_form.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/core_hooks.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "media/input.h"
#include "media/media_hooks.h"
#include "platform/display.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/platform_hooks.h"
#include "platform/pump.h"
#include "platform/text.h"
#include "select/select_hooks.h"
#include "shell/key_config_form.h"
#include "shell/search_paths.h"
#include "shell/shell_links.h"

namespace shell {

namespace {

using enum MenuControl;

// The order of the items is part of the settings' meaning, because OnChanged stores the chosen
// index. The same text can stand for different values: "逐次読込" is 1 in kLoadModes but 0 in
// kCourseModes.
constexpr std::string_view kLoadModes[] = {"初回一括", "逐次読込"};
constexpr std::string_view kCourseModes[] = {"逐次読込", "曲ごと", "初回一括"};
constexpr std::string_view kScreenColors[] = {"8bit(256)", "16bit(65536)", "24bit(16777216)",
                                              "32bit(16777216)"};
// These are stored as index + 1, matching the number in brackets: the first item gives DRAWLIMIT
// 1, the third 3.
constexpr std::string_view kDrawLimits[] = {"無制限(1)", "ちょっと制限(2)", "かなり制限(3)"};
constexpr std::string_view kScratchSides[] = {"左", "右"};

// The controls as designed. ResetMenuForm copies the items and the enabled flag from here into the
// live state. The three skin boxes have no items in the table, because FillSkinBoxes supplies them
// at load. A new control needs its row at the position of its enum value.
constexpr MenuControlInfo kControls[] = {
    {.id = cmbWAVMode, .kind = ControlKind::kComboBox, .page = 0, .name = "cmbWAVMode",
     .caption = "WAVEロード方法:", .items = kLoadModes,
     .tooltip = "逐次読み込みはHDDが速い場合は効果があります。"},
    {.id = cmbBGAMode, .kind = ControlKind::kComboBox, .page = 0, .name = "cmbBGAMode",
     .caption = "BMPロード方法:", .items = kLoadModes, .tooltip = "BGAの逐次読み込みはお勧めしません"},
    {.id = cmbCourse, .kind = ControlKind::kComboBox, .page = 0, .name = "cmbCourse",
     .caption = "Course play時:", .items = kCourseModes,
     .tooltip = "メモリーが裕福な環境は一括でokです。普通は曲ごとがいいかも。"},
    {.id = cmbScrColors, .kind = ControlKind::kComboBox, .page = 0, .name = "cmbScrColors",
     .caption = "画面色数:", .items = kScreenColors,
     .tooltip = "画面色数は基本的に16bitで。8bitはかなり荒れます。"},
    {.id = cmbDrawLimit, .kind = ControlKind::kComboBox, .page = 0, .name = "cmbDrawLimit",
     .caption = "DrawLimit:", .items = kDrawLimits,
     .tooltip = "描画制限を行います。制限するほど軽くはなりますがかなりアレです。プレイ中もF11キーで切り替え可能です"},
    {.id = chkDirectBlt, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkDirectBlt",
     .caption = "DirectBlt", .tooltip = "FlipではなくBltを行います。必要時のみチェックしてください"},
    {.id = chkNoWait, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkNoWait",
     .caption = "NO VSYNC",
     .tooltip = "垂直回帰信号と同期しません。必要時のみチェックしてください。(特にDirectBlt時は不安定になります。)"},
    {.id = chkNoSmooth, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkNoSmooth",
     .caption = "曲リストをスムーズスクロールしない", .tooltip = "曲リストをスムーズにスクロールしません。"},
    {.id = chkPreview, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkPreview",
     .caption = "BMS Preview 機能を有効にする", .tooltip = "曲セレ時にその曲をプレビューできます。"},
    {.id = chkEndless, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkEndless",
     .caption = "Endlessモードは1P曲のみ", .tooltip = "Endlessモードの時に1p曲以外が出なくなります。"},
    {.id = chkClearList, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkClearList",
     .caption = "クリアした曲は文字色を変える",
     .tooltip = "クリアした曲はリストで文字色が変わります。但し仮実装"},
    {.id = chkDontStretch, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkDontStretch",
     .caption = "拡大処理を無効にする", .tooltip = "拡大処理を行わないようにします。遅いグラフィック用。"},
    {.id = chkBGARelease, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkBGARelease",
     .caption = "BGA逐次解放を有効にする",
     .tooltip = "プレイ中BGAが必要なくなった時点でメモリから解放します。", .enabled = false},
    {.id = chkRealtimeStretch, .kind = ControlKind::kCheckBox, .page = 0,
     .name = "chkRealtimeStretch", .caption = "use another BGA Stretch Method ",
     .tooltip = "G400等で通常ではBGA拡大がまともに動かないときにチェックしてください。"},
    {.id = chkcourseShowSBG, .kind = ControlKind::kCheckBox, .page = 0, .name = "chkcourseShowSBG",
     .caption = "コース曲変わり目エフェクト", .tooltip = "コースの曲の変わり目でステージ画像を表示します"},
    {.id = txtWait, .kind = ControlKind::kTextBox, .page = 0, .name = "txtWait",
     .caption = kWaitBoxLabel},
    {.id = txtUserName, .kind = ControlKind::kTextBox, .page = 0, .name = "txtUserName",
     .caption = "あなたの名前:"},
    {.id = lstSPath, .kind = ControlKind::kList, .page = 1, .name = "lstSPath",
     .tooltip = kSearchListTooltip},
    {.id = cmdAdd0, .kind = ControlKind::kButton, .page = 1, .name = "cmdAdd(0)", .caption = "追加",
     .tooltip = "追加は左のリストへドラッグ&ドロップでも行えます。"},
    {.id = cmdAdd1, .kind = ControlKind::kButton, .page = 1, .name = "cmdAdd(1)", .caption = "削除"},
    {.id = cmdSStart, .kind = ControlKind::kButton, .page = 1, .name = "cmdSStart",
     .caption = "検索開始"},
    {.id = chkNoLimit, .kind = ControlKind::kCheckBox, .page = 1, .name = "chkNoLimit",
     .caption = "階層無制限に検索", .tooltip = "検索する階層を制限しません。"},
    {.id = chkNoConfirm, .kind = ControlKind::kCheckBox, .page = 1, .name = "chkNoConfirm",
     .caption = "無確認で削除", .tooltip = "検索する階層を制限しません。"},
    {.id = cmbSkinMap0, .kind = ControlKind::kComboBox, .page = 2, .name = "cmbSkinMap(0)",
     .caption = "1P:"},
    {.id = cmbSkinMap1, .kind = ControlKind::kComboBox, .page = 2, .name = "cmbSkinMap(1)",
     .caption = "2P:"},
    {.id = cmbSkinMap2, .kind = ControlKind::kComboBox, .page = 2, .name = "cmbSkinMap(2)",
     .caption = "DP:"},
    {.id = cmbScrAlign0, .kind = ControlKind::kComboBox, .page = 2, .name = "cmbScrAlign(0)",
     .caption = "1P:", .items = kScratchSides},
    {.id = cmbScrAlign1, .kind = ControlKind::kComboBox, .page = 2, .name = "cmbScrAlign(1)",
     .caption = "2P:", .items = kScratchSides},
    {.id = chkDebugDisp, .kind = ControlKind::kCheckBox, .page = 3, .name = "chkDebugDisp",
     .caption = "Debug"},
    {.id = chkWindowed, .kind = ControlKind::kCheckBox, .page = 3, .name = "chkWindowed",
     .caption = "Windowモード(同時にDirectBltをチェックすべし)"},
    {.id = chkHalfsize, .kind = ControlKind::kCheckBox, .page = 3, .name = "chkHalfsize",
     .caption = "ハーフ(Vexa)"},
    {.id = txtMaxObj, .kind = ControlKind::kTextBox, .page = 3, .name = "txtMaxObj",
     .caption = "内部オブジェ数上限:",
     .tooltip = "内部で確保するオブジェ配列の数を指定します。コース時で曲多いと固まる時に。"},
    {.id = cmdNorm, .kind = ControlKind::kButton, .page = kWholeForm, .name = "cmdNorm",
     .caption = "起動"},
    {.id = cmdKeyCfg, .kind = ControlKind::kButton, .page = kWholeForm, .name = "cmdKeyCfg",
     .caption = "キーコンフィグ"},
};
// The order check below would still pass with rows missing at the end, so the count is checked as
// well. Together they let InfoOf index the table without a bounds check.
static_assert(std::size(kControls) == kMenuControlCount);

constexpr bool ControlsInOrder() {
  for (size_t i = 0; i < std::size(kControls); ++i) {
    if (static_cast<size_t>(kControls[i].id) != i) return false;
  }
  return true;
}
static_assert(ControlsInOrder(), "the table is indexed by MenuControl");

// A box's position here is its slot in SkinMap, SkinMapIndex and skinFiles, or in ScratchRight for
// the boxes below.
constexpr MenuControl kSkinBoxes[] = {cmbSkinMap0, cmbSkinMap1, cmbSkinMap2};
constexpr MenuControl kScratchBoxes[] = {cmbScrAlign0, cmbScrAlign1};

// The auto-start timer; made on first use so that it lives in the pump's timer list.
platform::Timer& NormStartTimer() {
  static platform::Timer timer(100, [] { timNormStart_Timer(); });
  return timer;
}

// Gives -1 for a control that is not in the list. The callers cast the result straight to size_t,
// so they may ask only about boxes of the list they pass.
int32_t IndexIn(std::span<const MenuControl> boxes, MenuControl id) {
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i] == id) return static_cast<int32_t>(i);
  }
  return -1;
}

// The Click and Change events: each writes its one setting.
void OnChanged(MenuControl id) {
  // Runs after the new state is stored, since it reads the value back from the control. A list
  // index of -1 means that nothing is selected, and the combo cases then leave the setting alone.
  core::Settings& c = core::Config;
  const ControlState& s = StateOf(id);
  const int32_t index = s.listIndex;
  switch (id) {
    case cmbWAVMode: if (index >= 0) c.WAVLoadmode = index; break;
    case cmbBGAMode: if (index >= 0) c.BMPLoadmode = index; break;
    case cmbCourse: if (index >= 0) c.CourseLoadMode = index; break;
    case cmbScrColors: if (index >= 0) c.ScreenColors = static_cast<uint8_t>(index); break;
    // DRAWLIMIT counts from 1, so index 2 stores 3. MenuLoad takes the 1 off again.
    case cmbDrawLimit: if (index >= 0) c.DRAWLIMIT = static_cast<uint8_t>(index + 1); break;
    case chkDirectBlt: c.DirectBlt = s.checked; break;
    case chkNoWait: c.NOVSync = s.checked; break;
    case chkNoSmooth: c.NOSMOOTHSCROLL = s.checked; break;
    case chkPreview: c.BMSPreview = s.checked ? 1 : 0; break;
    case chkEndless: c.ENDLESSMODE = s.checked ? 1 : 0; break;
    case chkClearList: break;  // shows ShowClearedOnList; changing it writes nothing
    case chkDontStretch: c.DontStretch = s.checked; break;
    case chkBGARelease: c.BMPRelease = s.checked ? 1 : 0; break;
    case chkRealtimeStretch: c.RealtimeStretch = s.checked; break;
    case chkcourseShowSBG: c.CourseEffect = s.checked; break;
    case cmbSkinMap0:
    case cmbSkinMap1:
    case cmbSkinMap2: {
      const auto slot = static_cast<size_t>(IndexIn(kSkinBoxes, id));
      const auto& files = frmMenu.skinFiles[slot];
      // skinFiles runs parallel to the box's items, so the index of a title is also the index of
      // its file.
      if (index >= 0 && static_cast<size_t>(index) < files.size()) {
        c.SkinMap[slot] = files[static_cast<size_t>(index)];
        c.SkinMapIndex[slot] = static_cast<int16_t>(index);
      }
      break;
    }
    case cmbScrAlign0:
    case cmbScrAlign1:
      if (index >= 0) c.ScratchRight[static_cast<size_t>(IndexIn(kScratchBoxes, id))] = index != 0;
      break;
    case chkDebugDisp: c.Debug = s.checked; break;
    case chkWindowed:
      c.ddmode_Windowed = s.checked;
      // This raises OnChanged for chkDirectBlt if that box changes, so c.DirectBlt follows too. It
      // works both ways: leaving windowed mode also unticks DirectBlt.
      SetChecked(chkDirectBlt, s.checked);  // windowed mode presents by a blit
      break;
    case chkHalfsize: c.ddmode_Windowed_Half = s.checked; break;
    case txtMaxObj: c.numObjs = NumObjsFromText(s.text); break;
    default: break;  // txtWait and txtUserName are read when the game starts
  }
}

// Selects an index when the combo has it; out of range the combo shows nothing and no event is
// raised, so the setting stays as loaded.
void LoadComboIndex(MenuControl id, int64_t index) {
  // Example: ScreenColors 7 with four items shows an empty combo and Config keeps 7, while
  // ScreenColors 1 selects the second item.
  ControlState& s = StateOf(id);
  if (index < 0 || index >= static_cast<int64_t>(s.items.size())) {
    s.listIndex = -1;
    return;
  }
  SetComboIndex(id, static_cast<int32_t>(index));
}

void FillSkinBoxes() {
  // With no hook set the list is empty: the boxes end up without items, and the skin files in
  // Config stay as loaded.
  const std::vector<SkinChoice> skins =
      Select.UpdateSkinList ? Select.UpdateSkinList() : std::vector<SkinChoice>{};
  core::Settings& c = core::Config;
  for (size_t slot = 0; slot < 3; ++slot) {
    ControlState& box = StateOf(kSkinBoxes[slot]);
    box.items.clear();
    // The index is reset directly, without an event, so SkinMap keeps the file name that the loop
    // below searches for.
    box.listIndex = -1;
    frmMenu.skinFiles[slot].clear();
  }
  for (size_t i = 0; i < skins.size(); ++i) {
    for (size_t slot = 0; slot < 3; ++slot) {
      ControlState& box = StateOf(kSkinBoxes[slot]);
      // Title and file name must both be in place before SetComboIndex below, whose event looks
      // the file up in skinFiles.
      box.items.push_back(skins[i].Title);
      frmMenu.skinFiles[slot].push_back(skins[i].FileName);
      // A file name read from a settings file made on Windows may use "\".
      if (platform::IEqualsAscii(platform::ToNativeSeparators(skins[i].FileName),
                                 platform::ToNativeSeparators(c.SkinMap[slot]))) {
        // The event replaces SkinMap with the name as the skin list spells it. If several entries
        // match, the last one stays selected.
        SetComboIndex(kSkinBoxes[slot], static_cast<int32_t>(i));
        c.SkinMapIndex[slot] = static_cast<int16_t>(i);
      }
    }
  }
  // 5. Each slot with a selection takes its skin's file and index.
  for (size_t slot = 0; slot < 3; ++slot) {
    const int32_t index = StateOf(kSkinBoxes[slot]).listIndex;
    // No skin matched this slot, so its configured file is kept although the box shows nothing.
    if (index < 0) continue;
    c.SkinMap[slot] = frmMenu.skinFiles[slot][static_cast<size_t>(index)];
    c.SkinMapIndex[slot] = static_cast<int16_t>(index);
  }
}

}  // namespace

const MenuControlInfo& InfoOf(MenuControl id) { return kControls[static_cast<size_t>(id)]; }

std::span<const MenuControlInfo> MenuControls() { return kControls; }

// Gives a reference to the live state. Writing through it raises no event, so a change that should
// reach Config has to go through SetComboIndex, SetChecked or SetText.
ControlState& StateOf(MenuControl id) { return frmMenu.controls[static_cast<size_t>(id)]; }

// Writes the states directly, so no OnChanged runs and Config is untouched. It also stops the
// auto-start timer, and since MenuLoad calls it, EnableAutoStart has to come after MenuLoad.
void ResetMenuForm() {
  frmMenu = MenuForm{};
  for (const MenuControlInfo& info : kControls) {
    ControlState& s = StateOf(info.id);
    s.enabled = info.enabled;
    s.items.assign(info.items.begin(), info.items.end());
  }
  NormStartTimer().SetEnabled(false);
}

void MenuLoad() {
  ResetMenuForm();  // the form is created with its controls as designed
  // A view of the same Config that OnChanged writes to, so loading can alter settings while they
  // are being read. Example: if BMSPreview is 5 and the load ticks its box, the setting becomes 1.
  const core::Settings& c = core::Config;
  // 1. The controls from the settings.
  SetText(txtUserName, c.MyName);
  SetChecked(chkBGARelease, c.BMPRelease != 0);
  SetChecked(chkPreview, c.BMSPreview != 0);
  LoadComboIndex(cmbWAVMode, c.WAVLoadmode);
  LoadComboIndex(cmbBGAMode, c.BMPLoadmode);
  LoadComboIndex(cmbScrColors, c.ScreenColors);
  LoadComboIndex(cmbCourse, c.CourseLoadMode);
  SetChecked(chkNoWait, c.NOVSync);
  SetChecked(chkDirectBlt, c.DirectBlt);
  SetChecked(chkDontStretch, c.DontStretch);
  SetChecked(chkEndless, c.ENDLESSMODE != 0);
  SetChecked(chkNoSmooth, c.NOSMOOTHSCROLL);
  SetChecked(chkRealtimeStretch, c.RealtimeStretch);
  SetChecked(chkcourseShowSBG, c.CourseEffect);
  SetChecked(chkClearList, c.ShowClearedOnList);
  SetChecked(chkDebugDisp, c.Debug);
  // If this changes the box, OnChanged also sets chkDirectBlt and overrides the value loaded
  // above. The order therefore matters: loaded after this, DirectBlt could differ from the
  // windowed setting.
  SetChecked(chkWindowed, c.ddmode_Windowed);
  SetChecked(chkHalfsize, c.ddmode_Windowed_Half);
  SetText(txtWait, WaitBoxTextOf(c.PreviewDelay));
  // The event reads the number back through NumObjsFromText, so a value above core::kMaxNumObjs is
  // cut to that limit in Config as well.
  SetText(txtMaxObj, platform::FormatInt(c.numObjs));
  LoadComboIndex(cmbScrAlign0, c.ScratchRight[0] ? 1 : 0);
  LoadComboIndex(cmbScrAlign1, c.ScratchRight[1] ? 1 : 0);
  // 2. BGA release stays off, whatever the file said.
  SetChecked(chkBGARelease, false);
  // SetChecked writes the setting only when the box changes; this line sets it to 0 in either
  // case.
  core::Config.BMPRelease = 0;
  // 3.
  LoadComboIndex(cmbDrawLimit, int64_t{c.DRAWLIMIT} - 1);
  // 4.-5.
  FillSkinBoxes();
  // 6.
  SetMenuCaption(kMenuCaption);
  LoadSearchDirList();
}

// Applies the stored caption, which may have been set while the menu was hidden.
void ShowMenu() {
  frmMenu.visible = true;
  platform::CurrentDisplay().SetTitle(frmMenu.caption);
}

void HideMenu() {
  // Makes a second call harmless to the title: cmdNorm_Click calls this after StartGame, when the
  // menu may already be hidden.
  if (!frmMenu.visible) return;
  frmMenu.visible = false;
  // The one window becomes the game window again.
  platform::CurrentDisplay().SetTitle("quelvatori");
}

void SetMenuCaption(std::string_view caption) {
  frmMenu.caption = std::string(caption);
  // The menu and the game share one window, so a caption set while the menu is hidden is stored
  // without touching the title.
  if (frmMenu.visible) platform::CurrentDisplay().SetTitle(frmMenu.caption);
}

void SelectMenuPage(int32_t page) {
  if (page < 0 || page > 3) return;
  frmMenu.page = page;
}

void MenuKeyDown(FormKey key, bool ctrl, bool shift) {
  // Enter starts the game whatever modifiers are held.
  if (key == FormKey::kEnter) {
    ClickButton(cmdNorm);
    return;
  }
  if (key != FormKey::kTab || !ctrl) return;
  // Adding 3 modulo 4 steps back one page without going negative: from page 0, Ctrl+Shift+Tab
  // gives 3, and Ctrl+Tab from page 3 gives 0.
  SelectMenuPage((frmMenu.page + (shift ? 3 : 1)) % 4);
}

void SetComboIndex(MenuControl id, int32_t index) {
  ControlState& s = StateOf(id);
  // An index out of range or already selected is ignored, so choosing the same item again raises
  // no event.
  if (index < 0 || static_cast<size_t>(index) >= s.items.size() || s.listIndex == index) return;
  s.listIndex = index;
  OnChanged(id);
}

void SetChecked(MenuControl id, bool checked) {
  ControlState& s = StateOf(id);
  if (s.checked == checked) return;
  s.checked = checked;
  OnChanged(id);
}

void SetText(MenuControl id, std::string text) {
  ControlState& s = StateOf(id);
  if (s.text == text) return;
  s.text = std::move(text);
  OnChanged(id);
}

void ClickButton(MenuControl id) {
  // Enter also comes through here, so disabling cmdNorm blocks that key too.
  if (!StateOf(id).enabled) return;
  switch (id) {
    case cmdNorm: cmdNorm_Click(); break;
    case cmdKeyCfg: cmdKeyCfg_Click(); break;
    case cmdAdd0: cmdAdd_Click(0); break;
    case cmdAdd1: cmdAdd_Click(1); break;
    case cmdSStart: cmdSStart_Click(); break;
    default: break;
  }
}

void cmdNorm_Click() {
  // 2. The name typed is the player's name.
  core::Config.MyName = StateOf(txtUserName).text;
  // 3. Without any juke list the search paths are scanned first; a scan that finds nothing
  // leaves the menu open. GameStarted stays false until then, so that input while the menu
  // stays open keeps going to the menu's own poll.
  const int32_t last = Select.UpdateJukeList ? Select.UpdateJukeList() : -1;
  // A missing UpdateJukeList hook counts as no list. If MakeBMSListFile is missing as well, the
  // start is given up and the menu stays open.
  if (last < 0) {
    core::WriteLog("# BMS-list(s) aren't found. Make now.", 0);
    const bool found = Select.MakeBMSListFile && Select.MakeBMSListFile(core::NoDepthLimit);
    if (!found) return;
  }
  // 1. and 4.
  frmMenu.GameStarted = true;
  // GameStarted is already true here, so input notices that arrive while StartGame runs go to the
  // in-game poll.
  if (StartGame) StartGame();
  // 5. Reached only when the start sequence ended early.
  HideMenu();
}

// The dialog is modal in the window: the views draw it over the menu, which takes no input while
// it is open; the menu has nothing more to do after opening it.
void cmdKeyCfg_Click() { ShowKeyConfig(); }

void timNormStart_Timer() {
  // Stopped first to make the timer fire once: cmdNorm_Click may scan for songs or run the start
  // sequence, and the timer must not start it again meanwhile.
  NormStartTimer().SetEnabled(false);
  cmdNorm_Click();
}

void EnableAutoStart() { NormStartTimer().SetEnabled(true); }

bool AutoStartEnabled() { return NormStartTimer().Enabled(); }

void DirectXEvent_DXCallback(int32_t) {
  if (frmMenu.GameStarted) {
    media::PollInputInGame();
  } else {
    media::PollInputInMenu(0);
  }
}

// Setting GameStarted moves input away from the menu's poll, and closing the key dialog drops its
// unsaved edits, before the game window is told to close.
void MenuQueryUnload() {
  HideMenu();
  frmMenu.GameStarted = true;
  CloseKeyConfig();
  if (GameWindowClose) GameWindowClose();
}

// While disabled, ClickButton ignores the buttons and drops onto the search list are ignored. The
// Set functions do not look at the flag, so code can still change values.
void EnableMenuControls(bool enabled) {
  for (const MenuControlInfo& info : kControls) StateOf(info.id).enabled = enabled;
}

int32_t NumObjsFromText(std::string_view text) {
  const double v = platform::ReadLeadingNumber(text);
  // Written as a negated comparison so that NaN also ends here.
  if (!(v > 0)) return 0;  // also a number beyond the double range's negative end
  // Compared before rounding, so a huge number is cut to the limit while still a double and the
  // conversion to 32 bits cannot overflow.
  if (v >= core::kMaxNumObjs) return core::kMaxNumObjs;
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4, as long as the limit allows
  // it.
  return std::clamp(platform::RoundHalfEven32(v), 0, core::kMaxNumObjs);
}

int32_t PreviewDelayFromWaitBox(std::string_view text) {
  // The box holds seconds and the setting milliseconds: 1.5 becomes 1500.
  const double ms = platform::ReadLeadingNumber(text) * 1000.0;
  // The shortest delay is 1 ms: 0, a negative number, NaN and 0.0004 (0.4 ms) all give 1.
  if (!(ms >= 1)) return 1;
  if (ms >= INT32_MAX) return INT32_MAX;
  return std::max(platform::RoundHalfEven32(ms), 1);
}

std::string WaitBoxTextOf(int32_t previewDelayMs) {
  // Dividing by a double keeps the fraction: 1500 ms gives 1.5, where integer division would give
  // 1.
  return platform::FormatDouble(previewDelayMs / 1000.0);
}

void WireMenuHooks() {
  platform::Hooks.OnInputNotify = [] { DirectXEvent_DXCallback(0); };
  media::Hooks.KeyConfigBtnDown = KeyConfigBtnDown;
  media::Hooks.SetKeyConfigCaption = SetKeyConfigCaption;
  core::Hooks.SearchCaption = [](const std::string& caption) { SetMenuCaption(caption); };
  songselect::Hooks.SetMenuCaption = [](const std::string& caption) { SetMenuCaption(caption); };
  platform::Hooks.OnDropFiles = [](const std::vector<std::string>& paths) {
    // A visible menu takes the drop even when it makes no use of it, so the game window gets files
    // only while the menu is hidden.
    if (MenuDropFiles(paths)) return;
    if (GameWindowDrop) GameWindowDrop(paths);
  };
  platform::Hooks.OnCloseRequest = [](platform::WindowHandle window) {
    if (window != platform::kGameWindow) return;
    if (frmMenu.visible) {
      // MenuQueryUnload calls GameWindowClose itself, so the other branch is kept separate to
      // avoid closing twice.
      MenuQueryUnload();
    } else if (GameWindowClose) {
      GameWindowClose();
    }
  };
}

bool MenuDropFiles(const std::vector<std::string>& paths) {
  if (!frmMenu.visible) return false;
  // lstSPath lies on page 1, so a drop on another page is swallowed without effect. The result
  // true tells the caller that the menu was open, not that paths were added.
  if (frmMenu.page == 1 && StateOf(lstSPath).enabled) lstSPath_OLEDragDrop(paths);
  return true;
}

}  // namespace shell
