// The HUD positions of a skin: numbers, gauges, badges, judgement images, bombs, option icons,
// key images and class images, read by loadSkin (draw/skin.h) from the groups below.
//
// Split keys: "#" and the key upper-cased, split at every "_" into parts numbered from 1 (part 1
// keeps the "#"); a short split key drops the key's last character first, so "#SCORE_1P" gives
// the parts "#SCORE" and "1". A player part is a number minus one: "1" is player 0, "2" player
// 1, anything else ignores the line. A position is read by ParseSkinPos: id (hexadecimal), x,
// y, p3, p4. The words of SC_, JUD, BOM, ST_ and OP_ are compared upper-cased; the PLA and KEY
// comparisons are exact; EXG and GAU lines are upper-cased whole before they are read.
//
//   BPM "BPMPOS" id (decimal), x, y, p3, p4     each unreadable field keeps its value
//   SON "SONGNAME" from column 11: x, y, width, fourth        -> TitleRect
//   PLA exactly "PLAYPOS" / "PLAY_FULLPOS"                     -> PlayPos / PlayFullPos
//   KEY "KEY1P" / "KEY2P", key character 7 "R" for side 1      -> KeyboardPos
//   BLI "BLINK_<lane 11..29>" id, x left, y left, x right, y right
//   MSG "MSGPOS" x, y, third, fourth                           -> MessageRect
//   COU, STA, FPS: any key                                     -> CoursePos, StagePos, FpsPos
//   CLA "CLASS_<player>P" id, x, y: seven clips id .. id + 6   -> ClassPos
//   LEN key ending in the bar number 1..4                      -> LenPos, LenDefined
//   SC_ "SC_<word>_<player>P"                                  -> JudgeCountPos
//   JUD "JUDGEPOS_<player>P[_R]"                               -> JudgeAreaPos
//       "JUDGE_<word>_<player>P", an unknown word is POOR      -> JudgePos
//   BOM "BOMB_<LONG|PERFECT|GREAT|GOOD>"                       -> BombPos
//   SCO "SCORE_<player>P", J-P "J-PTS_<player>P", MAX "MAXCOMBO_<player>P"
//   COM any key: the value, a strict number                   -> ComboFont
//   ST_ "ST_<NOMISS|MAXCOMBO|PRESSURE|COMBOGRAPH|COMBOGRAPHBG>" the value, hexadecimal
//   FAN "FAN<0|20|80|99>_<player>P"                            -> FanPos
//   EXG "EXGAUGEPOS[BG]_<player>P"                             -> ExGaugePos[BG]
//   GAU "GAUGESTEP" from column 12 (lenient)                   -> GaugeStep
//       "GAUGEPOS[BG]_<player>P", "GAUGE_<player>P"            -> GaugePos[BG], GaugeNumPos
//   OP_ "OP_<word>" id, x1, y1, x2, y2 (player 1 at x1, y1)    -> OptionIconPos
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "draw/skin.h"

namespace draw {

// Four numbers of a text area: x, y, a width (the title's; unused for the message) and a
// fourth that no one reads.
struct SkinTextRect {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Fourth = 0;
  bool operator==(const SkinTextRect&) const = default;
};

inline constexpr int kJudgeKinds = 5;  // JudgeKind 0 POOR .. 4 PERFECT
inline constexpr int kClasses = 7;     // SS, S, A, B, C, D, E
inline constexpr int kOptionIconEntries = 41;

// --- Skin positions group (reset: ResetSkinPositions; loadSkin clears the marked ones) -----

struct SkinPositions {
  // Number positions: Id a number font, P3 the pad width.
  SkinPos BpmPos{};
  SkinPos PlayPos{};
  SkinPos PlayFullPos{};
  SkinPos CoursePos{};
  SkinPos StagePos{};
  SkinPos FpsPos{};
  SkinTextRect TitleRect{};
  SkinTextRect MessageRect{};  // the message line of ShowMessage is drawn at X, Y
  std::array<SkinPos, 4> KeyboardPos{};  // 2 x player + side; cleared
  // [side][lane channel 11..29]; cleared
  std::array<std::array<SkinPos, 30>, 2> BlinkPos{};
  std::array<std::array<SkinPos, kClasses>, 2> ClassPos{};  // [player][class]
  std::array<SkinPos, 4> LenPos{};                           // cleared
  std::array<bool, 4> LenDefined{};                          // cleared
  std::array<std::array<SkinPos, kJudgeKinds>, 2> JudgeCountPos{};  // [player][kind]
  std::array<std::array<SkinPos, kJudgeKinds>, 2> JudgePos{};       // [player][kind]
  std::array<std::array<SkinPos, 2>, 2> JudgeAreaPos{};  // [player][side]; cleared
  std::array<SkinPos, 4> BombPos{};  // 0 GOOD, 1 GREAT, 2 PERFECT, 3 LONG
  std::array<SkinPos, 2> ScorePos{};
  std::array<SkinPos, 2> JPtsPos{};
  std::array<SkinPos, 2> MaxComboPos{};  // cleared
  std::array<SkinPos, 2> GaugeNumPos{};  // cleared
  uint8_t ComboFont = 0;                 // number font of the combo
  int32_t NoMissClip = 0;
  int32_t MaxComboClip = 0;
  int32_t PressureClip = 0;
  int32_t ComboGraphClip = 0;
  int32_t ComboGraphBgClip = 0;
  // [player][level 0..3 for the gauge levels 0, 20, 80, 99]; cleared
  std::array<std::array<SkinPos, 4>, 2> FanPos{};
  std::array<SkinPos, 2> GaugePos{};  // cleared
  std::array<SkinPos, 2> GaugePosBG{};
  std::array<SkinPos, 2> ExGaugePos{};
  std::array<SkinPos, 2> ExGaugePosBG{};
  float GaugeStep = 0;
  // [player][icon number 0..40; 1 to 17 used, see OptionIcon]; cleared
  std::array<std::array<SkinPos, kOptionIconEntries>, 2> OptionIconPos{};
};
inline SkinPositions Positions{};

// The option words of OP_ lines and their icon numbers (the skin format's spelling).
struct OptionWord {
  std::string_view Word;
  int32_t Icon;
};
inline constexpr std::array<OptionWord, 17> kOptionWords{{
    {.Word = "HIDDEN", .Icon = 1},    {.Word = "SUDDEN", .Icon = 2},
    {.Word = "HIDSUD", .Icon = 3},    {.Word = "STEALTH", .Icon = 4},
    {.Word = "RANDOM", .Icon = 5},    {.Word = "SHUFFLE", .Icon = 6},
    {.Word = "EXRANDOM", .Icon = 7},  {.Word = "MIRROR", .Icon = 8},
    {.Word = "ACCEL", .Icon = 9},     {.Word = "VEXA", .Icon = 10},
    {.Word = "5KEY", .Icon = 11},     {.Word = "7KEY", .Icon = 12},
    {.Word = "DOBULE", .Icon = 13},   {.Word = "BATTLE", .Icon = 14},
    {.Word = "AUTOPLAY", .Icon = 15}, {.Word = "REPLAY", .Icon = 16},
    {.Word = "PREESURE", .Icon = 17},
}};

// The groups whose lines this header reads.
bool IsSkinPositionGroup(std::string_view group);

// Reads one rebuilt line of a position group (group already upper-cased). Returns an empty
// text when the line set something, else why it was ignored.
std::string ReadSkinPositionLine(std::string_view group, const std::string& key,
                                 const std::string& line);

// The tables marked "cleared" above, as loadSkin clears them before reading.
void ClearSkinPositions();
// Every position back to its start-up value (tests).
void ResetSkinPositions();

}  // namespace draw
