// The start-up menu frmMenu as a model without a toolkit: its four pages of settings, the
// search-path list of page 1, the key configuration and start buttons, the auto-start timer and
// the routing of input notifications. Every settings control writes its setting the moment it
// changes; nothing is saved here (the settings are written at exit). The Dear ImGui view draws
// this model and calls the handlers below; tests call them directly.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// --- Controls ---------------------------------------------------------------------------------

// Every control of the form, by its name. Index 0, 1, 2 of a control array is its suffix.
enum class MenuControl : uint8_t {
  // page 0
  cmbWAVMode,
  cmbBGAMode,
  cmbCourse,
  cmbScrColors,
  cmbDrawLimit,
  chkDirectBlt,
  chkNoWait,
  chkNoSmooth,
  chkPreview,
  chkEndless,
  chkClearList,
  chkDontStretch,
  chkBGARelease,
  chkRealtimeStretch,
  chkcourseShowSBG,
  txtWait,
  txtUserName,
  // page 1
  lstSPath,
  cmdAdd0,
  cmdAdd1,
  cmdSStart,
  chkNoLimit,
  chkNoConfirm,
  // page 2
  cmbSkinMap0,
  cmbSkinMap1,
  cmbSkinMap2,
  cmbScrAlign0,
  cmbScrAlign1,
  // page 3
  chkDebugDisp,
  chkWindowed,
  chkHalfsize,
  txtMaxObj,
  // the whole form
  cmdNorm,
  cmdKeyCfg,
};
inline constexpr size_t kMenuControlCount = static_cast<size_t>(MenuControl::cmdKeyCfg) + 1;

enum class ControlKind : uint8_t { kComboBox, kCheckBox, kTextBox, kButton, kList };

inline constexpr int8_t kWholeForm = -1;

// What a control is: the view draws it from this, the model keeps its value apart.
struct MenuControlInfo {
  MenuControl id;
  ControlKind kind;
  int8_t page;               // 0..3, or kWholeForm
  std::string_view name;       // "cmbWAVMode"
  std::string_view caption{};  // a check box's or button's caption; a combo's or text box's label
  std::span<const std::string_view> items{};  // a fixed combo's items
  std::string_view tooltip{};
  bool enabled = true;  // as the form is designed (chkBGARelease is disabled)
};

const MenuControlInfo& InfoOf(MenuControl id);
std::span<const MenuControlInfo> MenuControls();

// The value a control holds now.
struct ControlState {
  bool enabled = true;
  int32_t listIndex = -1;  // combo boxes: the selected item, -1 none
  bool checked = false;    // check boxes
  std::string text;        // text boxes
  std::vector<std::string> items;  // combo boxes
};

// One line of the search-path list: the folder as read, ticked when it is searched.
struct SearchPathEntry {
  std::string folder;
  bool ticked = true;
  bool operator==(const SearchPathEntry&) const = default;
};

// --- Fixed texts --------------------------------------------------------------------------------

inline constexpr std::string_view kMenuCaption = "quelvatori startup menu";
inline constexpr std::string_view kMenuTopNote =
    "基本的に、設定は項目にマウスカーソルを持っていくと出る「ツールチップ」を参考にしてください。";
inline constexpr std::array<std::string_view, 4> kPageButtonCaptions = {"メイン", "BMS検索", "スキン",
                                                                         "その他"};
inline constexpr std::array<std::string_view, 4> kPageFrameCaptions = {
    "メイン", "BMS検索パス", "スキンマッパー", "その他の設定"};
inline constexpr std::array<std::string_view, 4> kMainPageHeadings = {"基本設定", "曲セレ関連",
                                                                      "プレイ関連", "ネットワーク"};
inline constexpr std::string_view kMainPageNote = "※遅いときはこの辺弄るといいかもー";
inline constexpr std::string_view kWaitBoxLabel = "秒後に再生開始";
inline constexpr std::string_view kUserNameNote = "※スコアランクのデフォルト名にもなります。";
inline constexpr std::string_view kSkinPageNote =
    "それぞれの時にロードするスキンを割り当てます。なお、プレイ中に変更(F9キー)した場合はそのファイル名が保存されます。";
inline constexpr std::string_view kScratchHeading = "スクラッチ配置";
inline constexpr std::string_view kOtherPageNote = "ヘタに弄ると死にます。";
inline constexpr std::array<std::string_view, 2> kSearchPageNotes = {
    "検索対象をチェックして「検索開始」してください。検索開始を押すまでリストは保存されません。",
    "追加はリストに直接フォルダをドラッグ&ドロップしてもOKです。"};
inline constexpr std::string_view kSearchListTooltip =
    "エクスプローラからフォルダをドラッグ&ドロップでも追加できます";
inline constexpr std::string_view kBrowseTitle = "検索パスの追加";

// --- The form's state ---------------------------------------------------------------------------

struct MenuForm {
  std::array<ControlState, kMenuControlCount> controls{};
  int32_t page = 0;  // the page button that is down (optFrChg) and the frame shown (frPanel)
  bool visible = false;
  bool busy = false;  // the hourglass pointer while the folder scan runs
  std::string caption{kMenuCaption};
  // The game was started (or the menu is closing): input notifications go to the game's poll.
  bool GameStarted = false;
  // Page 1: the comment lines read from the search-path file, each followed by CR LF.
  std::string KeptSearchDirLines;
  std::vector<SearchPathEntry> lstSPath;
  int32_t lstSPathIndex = -1;  // the selected entry, -1 none
  // The skin file behind each item of the three skin boxes.
  std::array<std::vector<std::string>, 3> skinFiles{};
};
inline MenuForm frmMenu{};

ControlState& StateOf(MenuControl id);

// Back to the form as designed, hidden, not loaded (tests); stops the auto-start timer.
void ResetMenuForm();

// --- Handlers -------------------------------------------------------------------------------

// Load: the controls from the settings, the skin boxes from the skin list, the caption and the
// search-path list.
void MenuLoad();

// Shows or hides the form; the window's title follows the caption while it is shown.
void ShowMenu();
void HideMenu();
void SetMenuCaption(std::string_view caption);

// optFrChg(i) click: page i is shown, the three others hidden.
void SelectMenuPage(int32_t page);

// The keys the form itself previews (key preview on); the key dialog's keys never come here.
enum class FormKey : uint8_t { kTab, kEnter, kOther };
// Ctrl+Tab the next page, Ctrl+Shift+Tab the previous (wrapping); Enter presses the start
// button (the default button).
void MenuKeyDown(FormKey key, bool ctrl, bool shift);

// Changing a control's value raises its change event, as the user's change does; a value equal
// to the present one raises nothing. An index outside a combo's items leaves it unchanged.
void SetComboIndex(MenuControl id, int32_t index);
void SetChecked(MenuControl id, bool checked);
void SetText(MenuControl id, std::string text);
// A button's click (nothing while it is disabled).
void ClickButton(MenuControl id);

void cmdNorm_Click();
void cmdKeyCfg_Click();
void timNormStart_Timer();
// Enables the auto-start timer: it presses the start button once, 100 ms later.
void EnableAutoStart();
bool AutoStartEnabled();

// The DirectX event callback: the game's poll once the game was started, else the menu-time poll
// (keyboard and joysticks), whose key-downs go to the key dialog.
void DirectXEvent_DXCallback(int32_t eventId);

// The menu is being closed: hidden, the game marked started, the key dialog closed, then the
// game window unloaded (its close handler saves the settings and ends the program).
void MenuQueryUnload();

// Enables or disables every control except the page buttons (the folder scan).
void EnableMenuControls(bool enabled);

// --- Typed numbers ------------------------------------------------------------------------------

// txtMaxObj's value: the leading number of the text, rounded (halves to even), held to the
// capacities the settings file accepts (0..kMaxNumObjs). "12abc" -> 12, "abc" -> 0, "-5" -> 0.
int32_t NumObjsFromText(std::string_view text);
// The preview delay the wait box asks for, in ms: its leading number of seconds x 1000, rounded,
// at least 1 (a wait of 0 starts the preview after 1 ms). "0.5" -> 500, "0" -> 1.
int32_t PreviewDelayFromWaitBox(std::string_view text);
// The wait box's text for a preview delay in ms: 500 -> "0.5", 2500 -> "2.5".
std::string WaitBoxTextOf(int32_t previewDelayMs);

// --- Wiring -------------------------------------------------------------------------------------

// Fills the hooks of the layers below that the menu and the key dialog answer: the input
// notification (DirectXEvent_DXCallback), the key dialog's key edges and caption, the scan's
// progress caption, and the window's close box and drops (the menu's while it is shown, then
// GameWindowClose and GameWindowDrop).
void WireMenuHooks();

// Dropped paths while the menu is shown: the search-path list takes them when its page is shown;
// on the other pages the drop is ignored. Returns true when the menu took the drop.
bool MenuDropFiles(const std::vector<std::string>& paths);

}  // namespace shell
