/*
 * Turns skin lines, one at a time, into entries of the shared Positions object.
 * IsSkinPositionGroup tells whether a group belongs here; ReadSkinPositionLine then picks the
 * reader for that group. Readers check the word, player or lane in the key before they write, so a
 * refused line changes nothing and its reason comes back as text. Single fields that fail inside
 * an accepted line are reported through NoteUnreadable instead. A later line for the same place
 * replaces an earlier one, so ClearSkinPositions has to run before a skin's lines, not between
 * them.
 */
#include "draw/skin_positions.h"

#include <algorithm>
#include <optional>

#include "draw/skin_text.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace draw {

using namespace skintext;

namespace {

// Has to match the branches of ReadSkinPositionLine: an entry without a branch ends as "unknown
// group", and a branch without an entry is not announced by IsSkinPositionGroup.
constexpr std::string_view kGroups[] = {"BPM", "SON", "PLA", "KEY", "BLI", "MSG", "COU", "STA",
                                        "CLA", "FPS", "LEN", "SC_", "JUD", "BOM", "SCO", "COM",
                                        "J-P", "ST_", "MAX", "FAN", "EXG", "GAU", "OP_"};

// The judgement words of SC_ and JUD, with their JudgeKind.
struct JudgeWord {
  std::string_view Word;
  // Used directly as a table index. The bomb words below share this struct but number differently:
  // GREAT is 3 here and 1 there.
  int32_t Kind;
};
constexpr JudgeWord kJudgeWords[] = {
    {.Word = "PERFECT", .Kind = 4}, {.Word = "GREAT", .Kind = 3}, {.Word = "GOOD", .Kind = 2},
    {.Word = "BAD", .Kind = 1},     {.Word = "POOR", .Kind = 0},
};
// The comparison is exact, so callers pass a part that SplitKey has already upper-cased. No match
// is left to the caller: ReadSc refuses the line, ReadJud falls back to POOR.
std::optional<int32_t> JudgeKindOf(std::string_view word) {
  for (const JudgeWord& w : kJudgeWords) {
    if (w.Word == word) return w.Kind;
  }
  return std::nullopt;
}

// BombPos entries: 0 GOOD, 1 GREAT, 2 PERFECT, 3 LONG.
constexpr JudgeWord kBombWords[] = {
    {.Word = "LONG", .Kind = 3}, {.Word = "PERFECT", .Kind = 2},
    {.Word = "GREAT", .Kind = 1}, {.Word = "GOOD", .Kind = 0},
};

// Part 2 is element 1 of the vector, and a missing part reads as empty text. The reference points
// into the vector, so a result taken from a temporary SplitKey must be used in the same expression
// or copied.
const std::string& Part(const std::vector<std::string>& parts, size_t n) { return Arg(parts, n - 1); }

// A player part: a strict number 1 or 2 -> player 0 or 1.
std::optional<size_t> StrictPlayer(std::string_view text) {
  int32_t p = 0;
  const auto v = Strict(text);
  // Store rounds before the range test, so "1.4" counts as 1. The test keeps the result at 0 or 1,
  // which callers use unchecked as an index into two-entry tables.
  if (!v || !Store(p, *v) || (p != 1 && p != 2)) return std::nullopt;
  return static_cast<size_t>(p - 1);
}
// The same read leniently (the first character of a JUD part).
std::optional<size_t> LenientPlayer(std::string_view text) {
  int32_t p = 0;
  if (!Store(p, Lenient(text)) || (p != 1 && p != 2)) return std::nullopt;
  return static_cast<size_t>(p - 1);
}

constexpr const char* kBadPlayer = "player not 1 or 2";

// A short split key whose part 2 is the player, into one of two positions.
std::string PlayerPosition(const std::string& key, const std::string& line, std::array<SkinPos, 2>& table) {
  // "SCORE_2P" loses its "P" and splits into "#SCORE" and "2", which selects table[1].
  const auto player = StrictPlayer(Part(SplitKey(key, true), 2));
  if (!player) return kBadPlayer;
  table[*player] = ParseSkinPos(line);
  return {};
}

// BLI, OP_ and CLA store an id with a chosen pair of numbers through ParseSkinPos.
SkinPos PosOf(std::string_view id, std::string_view x, std::string_view y) {
  return ParseSkinPos("#line " + std::string(id) + "," + std::string(x) + "," + std::string(y));
}

// Fields are stored one by one instead of through ParseSkinPos, so "#BPMPOS 3,40" changes Id and
// X, keeps Y, P3 and P4, and notes those three. The line still counts as accepted.
// ClearSkinPositions leaves BpmPos alone, so a kept value may come from an earlier skin.
std::string ReadBpm(const std::string& line) {
  // Decimal id; every field that cannot be read keeps its value.
  const auto a = SplitArgs(ValueOf(line));
  StoreStrict(Positions.BpmPos.Id, Arg(a, 0), "id");
  StoreStrict(Positions.BpmPos.X, Arg(a, 1), "x");
  StoreStrict(Positions.BpmPos.Y, Arg(a, 2), "y");
  StoreStrict(Positions.BpmPos.P3, Arg(a, 3), "p3");
  StoreStrict(Positions.BpmPos.P4, Arg(a, 4), "p4");
  return {};
}

// Serves both TitleRect and MessageRect. A short list such as "10,20" sets X and Y, keeps the
// other two fields and notes them as unreadable.
void ReadTextRect(SkinTextRect& r, const std::vector<std::string>& a) {
  StoreStrict(r.X, Arg(a, 0), "x");
  StoreStrict(r.Y, Arg(a, 1), "y");
  StoreStrict(r.Width, Arg(a, 2), "third number");
  StoreStrict(r.Fourth, Arg(a, 3), "fourth number");
}

std::string ReadPla(const std::string& key, const std::string& line) {
  if (key == "PLAYPOS") {
    Positions.PlayPos = ParseSkinPos(line);
  } else if (key == "PLAY_FULLPOS") {
    Positions.PlayFullPos = ParseSkinPos(line);
  } else {
    return "not PLAYPOS or PLAY_FULLPOS";
  }
  return {};
}

std::string ReadKey(const std::string& key, const std::string& line) {
  const std::string head = Mid(key, 1, 5);
  size_t player;
  if (head == "KEY1P") {
    player = 0;
  } else if (head == "KEY2P") {
    player = 1;
  } else {
    return "not KEY1P or KEY2P";
  }
  // With "KEY2P_R" character 7 is "R", giving index 2 * 1 + 1 = 3. Anything else there, or no
  // seventh character, means side 0.
  const size_t side = Mid(key, 7, 1) == "R" ? 1 : 0;
  Positions.KeyboardPos[2 * player + side] = ParseSkinPos(line);
  return {};
}

std::string ReadBli(const std::string& key, const std::string& line) {
  int32_t lane = 0;
  // The lane indexes a 30-entry row directly, so 29 is the highest that fits; entries 0 to 10 stay
  // unused. The lane starts at 0, outside the accepted range.
  if (!Store(lane, Lenient(Part(SplitKey(key, false), 2))) || lane < 11 || lane > 29) {
    return "lane outside 11..29";
  }
  const auto a = SplitArgs(ValueOf(line));
  // Both sides share the id in argument 0; arguments 1 and 2 place the left side, 3 and 4 the
  // right.
  Positions.BlinkPos[0][static_cast<size_t>(lane)] = PosOf(Arg(a, 0), Arg(a, 1), Arg(a, 2));
  Positions.BlinkPos[1][static_cast<size_t>(lane)] = PosOf(Arg(a, 0), Arg(a, 3), Arg(a, 4));
  return {};
}

std::string ReadCla(const std::string& key, const std::string& line) {
  const auto player = StrictPlayer(Part(SplitKey(key, true), 2));
  if (!player) return kBadPlayer;
  const auto a = SplitArgs(ValueOf(line));
  const double id = LenientHex(Arg(a, 0));
  // Consecutive clips share one x and y. With id "1A" the classes get 1A, 1B and so on up to 20,
  // which is 26 + 6 = 32 in hexadecimal.
  for (size_t c = 0; c < static_cast<size_t>(kClasses); ++c) {
    // The id raised by c, written in hexadecimal; past 255 the id is 0.
    const double raised = id + static_cast<double>(c);
    // Used when the raised id does not fit two hexadecimal digits. Starting from "FE", classes 0
    // and 1 get FE and FF, and the remaining five get this text.
    std::string hex = "100";
    if (raised >= 0 && raised < 256) {
      static const char kDigits[] = "0123456789ABCDEF";
      const int v = platform::RoundHalfEven32(raised);
      hex = std::string{kDigits[(v >> 4) & 15], kDigits[v & 15]};
    }
    Positions.ClassPos[*player][c] = PosOf(hex, Arg(a, 1), Arg(a, 2));
  }
  return {};
}

std::string ReadLen(const std::string& key, const std::string& line) {
  int32_t n = 0;
  // Columns count characters from 1, so the key's length is the column of its last character:
  // "LENPOS3" gives 3 and fills entry 2.
  const auto v = Strict(Mid(key, platform::Utf8Length(key), 1));
  if (!v || !Store(n, *v) || n < 1 || n > 4) return "bar number not 1..4";
  // Set whatever position the line holds, so a bar placed at 0,0 can be told from one the skin
  // never mentioned.
  Positions.LenDefined[static_cast<size_t>(n - 1)] = true;
  Positions.LenPos[static_cast<size_t>(n - 1)] = ParseSkinPos(line);
  return {};
}

std::string ReadSc(const std::string& key, const std::string& line) {
  const auto parts = SplitKey(key, true);
  // "SC_GREAT_2P" splits into "#SC", "GREAT" and "2", so it fills JudgeCountPos[1][3].
  const auto kind = JudgeKindOf(Part(parts, 2));
  if (!kind) return "not a judgement word";
  const auto player = StrictPlayer(Part(parts, 3));
  if (!player) return kBadPlayer;
  Positions.JudgeCountPos[*player][static_cast<size_t>(*kind)] = ParseSkinPos(line);
  return {};
}

std::string ReadJud(const std::string& key, const std::string& line) {
  // The full key is split because it may end in "_R", where dropping the last character would lose
  // the side. The player part therefore still has its "P", and only its first character is read:
  // "JUDGEPOS_1P_R" fills JudgeAreaPos[0][1].
  const auto parts = SplitKey(key, false);
  if (Part(parts, 1) == "#JUDGEPOS") {
    const auto player = LenientPlayer(Mid(Part(parts, 2), 1, 1));
    if (!player) return kBadPlayer;
    const size_t side = Part(parts, 3) == "R" ? 1 : 0;
    Positions.JudgeAreaPos[*player][side] = ParseSkinPos(line);
    return {};
  }
  if (Part(parts, 1) == "#JUDGE") {
    const int32_t kind = JudgeKindOf(Part(parts, 2)).value_or(0);  // any other word: POOR
    const auto player = LenientPlayer(Mid(Part(parts, 3), 1, 1));
    if (!player) return kBadPlayer;
    Positions.JudgePos[*player][static_cast<size_t>(kind)] = ParseSkinPos(line);
    return {};
  }
  return "not JUDGEPOS or JUDGE";
}

std::string ReadBom(const std::string& key, const std::string& line) {
  // Copied into a string because the split parts are gone after this statement.
  const std::string word = Part(SplitKey(key, false), 2);
  for (const JudgeWord& w : kBombWords) {
    if (w.Word == word) {
      Positions.BombPos[static_cast<size_t>(w.Kind)] = ParseSkinPos(line);
      return {};
    }
  }
  return "not LONG, PERFECT, GREAT or GOOD";
}

std::string ReadCom(const std::string& line) {
  // ComboFont holds 8 bits, so a value such as 256 is noted and the old font stays. The line
  // counts as accepted either way.
  StoreStrict(Positions.ComboFont, ValueOf(line), "combo font");
  return {};
}

std::string ReadSt(const std::string& key, const std::string& line) {
  const std::string word = Part(SplitKey(key, false), 2);
  int32_t* target = nullptr;
  if (word == "NOMISS") target = &Positions.NoMissClip;
  if (word == "MAXCOMBO") target = &Positions.MaxComboClip;
  if (word == "PRESSURE") target = &Positions.PressureClip;
  if (word == "COMBOGRAPH") target = &Positions.ComboGraphClip;
  if (word == "COMBOGRAPHBG") target = &Positions.ComboGraphBgClip;
  if (!target) return "not a badge word";
  // The value is read as hexadecimal, so "1F" stores 31.
  StoreLenient(*target, LenientHex(ValueOf(line)), "clip");
  return {};
}

std::string ReadFan(const std::string& key, const std::string& line) {
  const auto parts = SplitKey(key, true);
  int32_t level = -1;
  // "#FAN" takes four characters, so the level starts at the fifth: "#FAN80" gives 80 and index 2.
  // If nothing can be stored, level stays -1 and ends in the default branch.
  Store(level, Lenient(Mid(Part(parts, 1), 5)));
  size_t index;
  switch (level) {
    case 0: index = 0; break;
    case 20: index = 1; break;
    case 80: index = 2; break;
    case 99: index = 3; break;
    default: return "fan level not 0, 20, 80 or 99";
  }
  const auto player = StrictPlayer(Part(parts, 2));
  if (!player) return kBadPlayer;
  Positions.FanPos[*player][index] = ParseSkinPos(line);
  return {};
}

std::string ReadExg(const std::string& key, const std::string& line) {
  const auto parts = SplitKey(key, true);
  std::array<SkinPos, 2>* table = nullptr;
  if (Part(parts, 1) == "#EXGAUGEPOSBG") table = &Positions.ExGaugePosBG;
  if (Part(parts, 1) == "#EXGAUGEPOS") table = &Positions.ExGaugePos;
  if (!table) return "not EXGAUGEPOS or EXGAUGEPOSBG";
  // PlayerPosition splits the key again and checks the player; only the choice of table happens
  // here.
  return PlayerPosition(key, line, *table);
}

std::string ReadGau(const std::string& key, const std::string& line) {
  // Tested before the split because this key carries no player. "#GAUGESTEP " fills eleven
  // columns, so the number starts at column 12. StoreFloat keeps the fraction, unlike the integer
  // fields, which are rounded.
  if (Mid(key, 1, 8) == "GAUGESTE") {
    if (!StoreFloat(Positions.GaugeStep, Lenient(Mid(line, 12)))) NoteUnreadable("gauge step");
    return {};
  }
  const auto parts = SplitKey(key, true);
  std::array<SkinPos, 2>* table = nullptr;
  if (Part(parts, 1) == "#GAUGEPOSBG") table = &Positions.GaugePosBG;
  if (Part(parts, 1) == "#GAUGEPOS") table = &Positions.GaugePos;
  if (Part(parts, 1) == "#GAUGE") table = &Positions.GaugeNumPos;
  if (!table) return "not GAUGESTEP, GAUGEPOS, GAUGEPOSBG or GAUGE";
  return PlayerPosition(key, line, *table);
}

std::string ReadOp(const std::string& key, const std::string& line) {
  const std::string word = Part(SplitKey(key, false), 2);
  for (const OptionWord& w : kOptionWords) {
    if (w.Word != word) continue;
    const auto a = SplitArgs(ValueOf(line));
    // One id serves both players, each with its own x and y. "OP_MIRROR" with "2A,10,20,30,40"
    // puts icon 8 at 10,20 for player 0 and at 30,40 for player 1.
    Positions.OptionIconPos[0][static_cast<size_t>(w.Icon)] = PosOf(Arg(a, 0), Arg(a, 1), Arg(a, 2));
    Positions.OptionIconPos[1][static_cast<size_t>(w.Icon)] = PosOf(Arg(a, 0), Arg(a, 3), Arg(a, 4));
    return {};
  }
  return "not an option word";
}

}  // namespace

bool IsSkinPositionGroup(std::string_view group) {
  return std::find(std::begin(kGroups), std::end(kGroups), group) != std::end(kGroups);
}

std::string ReadSkinPositionLine(std::string_view group, const std::string& rawKey,
                                 const std::string& rawLine) {
  // EXG and GAU lines are read upper-cased whole.
  const bool upper = group == "EXG" || group == "GAU";
  // The "GAUGESTE" test in ReadGau looks at the key itself rather than at SplitKey's upper-cased
  // parts, so it depends on this. For other groups the key keeps its case, which makes the PLA and
  // KEY comparisons case-sensitive.
  const std::string key = upper ? platform::ToUpperAscii(rawKey) : rawKey;
  const std::string line = upper ? platform::ToUpperAscii(rawLine) : rawLine;
  if (group == "BPM") return ReadBpm(line);
  if (group == "SON") {
    // The numbers are found by column, not by the first blank: "#SONGNAME " fills ten characters.
    ReadTextRect(Positions.TitleRect, SplitArgs(Mid(line, 11)));
    return {};
  }
  if (group == "PLA") return ReadPla(key, line);
  if (group == "KEY") return ReadKey(key, line);
  if (group == "BLI") return ReadBli(key, line);
  if (group == "MSG") {
    ReadTextRect(Positions.MessageRect, SplitArgs(ValueOf(line)));
    return {};
  }
  // The comma operator stores the position first and then returns the empty text that means
  // success. The key is not looked at for COU, STA and FPS.
  if (group == "COU") return Positions.CoursePos = ParseSkinPos(line), std::string{};
  if (group == "STA") return Positions.StagePos = ParseSkinPos(line), std::string{};
  if (group == "FPS") return Positions.FpsPos = ParseSkinPos(line), std::string{};
  if (group == "CLA") return ReadCla(key, line);
  if (group == "LEN") return ReadLen(key, line);
  if (group == "SC_") return ReadSc(key, line);
  if (group == "JUD") return ReadJud(key, line);
  if (group == "BOM") return ReadBom(key, line);
  if (group == "SCO") return PlayerPosition(key, line, Positions.ScorePos);
  if (group == "COM") return ReadCom(line);
  if (group == "J-P") return PlayerPosition(key, line, Positions.JPtsPos);
  if (group == "ST_") return ReadSt(key, line);
  if (group == "MAX") return PlayerPosition(key, line, Positions.MaxComboPos);
  if (group == "FAN") return ReadFan(key, line);
  if (group == "EXG") return ReadExg(key, line);
  if (group == "GAU") return ReadGau(key, line);
  if (group == "OP_") return ReadOp(key, line);
  return "unknown group";
}

// Tables not listed here keep their entries when another skin is read, so a skin that leaves them
// out inherits the earlier ones. GaugePos is cleared, for example, while GaugePosBG is not.
void ClearSkinPositions() {
  Positions.KeyboardPos = {};
  Positions.BlinkPos = {};
  Positions.LenPos = {};
  // Cleared together with LenPos, so that no flag outlives its position.
  Positions.LenDefined = {};
  Positions.JudgeAreaPos = {};
  Positions.MaxComboPos = {};
  Positions.GaugeNumPos = {};
  Positions.FanPos = {};
  Positions.GaugePos = {};
  Positions.OptionIconPos = {};
}

void ResetSkinPositions() { Positions = {}; }

}  // namespace draw
