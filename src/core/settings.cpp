#include "core/settings.h"

#include <optional>

#include "core/core_hooks.h"
#include "core/clock.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/ini.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace core {

namespace {

enum class Kind { kFlag, kInteger, kByte, kFloat, kText, kScratch };

// What happens to a converted number outside [lo, hi].
enum class Limit { kNone, kClamp, kReject };

struct SettingKey {
  std::string_view section;  // as written; reading ignores letter case
  std::string_view key;
  Kind kind;
  void* (*field)(Settings&);
  // Default texts: for a file that lacks the key, and the set installed when there is no file.
  // An empty default for a number or flag fails to convert, so the setting keeps its value.
  // "{data}" stands for the data folder, "{interval}" for the preview timer's interval.
  std::string_view keyMissing;
  std::string_view fileMissing;
  Limit limit = Limit::kNone;
  double lo = 0;
  double hi = 0;
};

#define KVR_FIELD(member) [](Settings& s) -> void* { return &s.member; }

// The keys in the order they are read.
constexpr SettingKey kSettingKeys[] = {
    {"Setting", "Sleep", Kind::kInteger, KVR_FIELD(Sleep), "", "0", Limit::kClamp, 0, kMaxSleepMs},
    {"Setting", "NoBGA", Kind::kFlag, KVR_FIELD(NoBGA), "", "False"},
    {"Setting", "NoWAV", Kind::kFlag, KVR_FIELD(NoWAV), "", "False"},
    {"Setting", "ShowObj", Kind::kFlag, KVR_FIELD(ShowObj), "", "True"},
    {"Setting", "ShowBGA", Kind::kFlag, KVR_FIELD(ShowBGA), "", "True"},
    {"Setting", "PlaySound", Kind::kFlag, KVR_FIELD(PlaySound), "", "True"},
    {"Setting", "PlayKeySound", Kind::kFlag, KVR_FIELD(PlayKeySound), "", "False"},
    {"Setting", "UserPlay", Kind::kFlag, KVR_FIELD(UserPlay), "", "True"},
    {"Setting", "UserRec", Kind::kFlag, KVR_FIELD(UserRec), "", "False"},
    {"Setting", "ShowRec", Kind::kFlag, KVR_FIELD(ShowRec), "", "False"},
    {"Setting", "PlayRec", Kind::kFlag, KVR_FIELD(PlayRec), "", "False"},
    {"Setting", "DEMOMode", Kind::kFlag, KVR_FIELD(DEMOMode), "", "False"},
    {"Setting", "ShowVLine", Kind::kFlag, KVR_FIELD(ShowVLine), "", "False"},
    {"Setting", "ShowGlid", Kind::kFlag, KVR_FIELD(ShowGlid), "", "False"},
    {"Setting", "ActHiSpeed0", Kind::kFloat, KVR_FIELD(ActHiSpeed[0]), "", "1"},
    {"Setting", "ActHiSpeed1", Kind::kFloat, KVR_FIELD(ActHiSpeed[1]), "", "1"},
    // A play speed of 0 freezes the chart and divides by zero later, so a missing key gives 1
    // and only speeds the option keys can reach convert.
    {"Setting", "RealHiSpeed", Kind::kFloat, KVR_FIELD(RealHiSpeed), "1", "1", Limit::kReject,
     kMinRealHiSpeed, kMaxRealHiSpeed},
    {"Setting", "PolMode", Kind::kFlag, KVR_FIELD(PolMode), "", "False"},
    {"Setting", "ShowGauge", Kind::kFlag, KVR_FIELD(ShowGauge), "", "True"},
    {"NoteSetting", "Hidden", Kind::kFlag, KVR_FIELD(Hidden), "", "False"},
    {"NoteSetting", "Sudden", Kind::kFlag, KVR_FIELD(Sudden), "", "False"},
    {"NoteSetting", "Stealth", Kind::kFlag, KVR_FIELD(Stealth), "", "False"},
    {"NoteSetting", "Reverse", Kind::kFlag, KVR_FIELD(Reverse), "", "False"},
    {"NoteSetting", "Accel", Kind::kFlag, KVR_FIELD(Accel), "", "False"},
    {"NoteSetting", "Vexa", Kind::kFlag, KVR_FIELD(Vexa), "", "False"},
    {"Setting", "DontStretch", Kind::kFlag, KVR_FIELD(DontStretch), "0", "False"},
    {"NetSetting", "MyName", Kind::kText, KVR_FIELD(MyName), "Default", "Default"},
    {"Setting", "ScreenColors", Kind::kByte, KVR_FIELD(ScreenColors), "1", "1"},
    {"Setting", "WAVLoadmode", Kind::kInteger, KVR_FIELD(WAVLoadmode), "0", "0"},
    {"Setting", "BMPLoadmode", Kind::kInteger, KVR_FIELD(BMPLoadmode), "0", "0"},
    {"Setting", "BMPRelease", Kind::kInteger, KVR_FIELD(BMPRelease), "0", "0"},
    {"Setting", "BMSPreview", Kind::kByte, KVR_FIELD(BMSPreview), "1", "1"},
    {"Setting", "CourseLoadMode", Kind::kInteger, KVR_FIELD(CourseLoadMode), "1", "0"},
    {"Setting", "NOVSync", Kind::kFlag, KVR_FIELD(NOVSync), "0", "False"},
    {"Setting", "Font", Kind::kText, KVR_FIELD(Font), "ＭＳ Ｐゴシック", ""},
    {"Setting", "brd", Kind::kText, KVR_FIELD(brd), "{data}/kvr_scr.brd", "{data}/kvr_scr.brd"},
    {"Setting", "DrawLimit", Kind::kByte, KVR_FIELD(DRAWLIMIT), "1", "1"},
    {"Setting", "ENDLESSMODE", Kind::kByte, KVR_FIELD(ENDLESSMODE), "1", "1"},
    {"Setting", "NOSMOOTHSCROLL", Kind::kFlag, KVR_FIELD(NOSMOOTHSCROLL), "0", "False"},
    {"Setting", "DirectBlt", Kind::kFlag, KVR_FIELD(DirectBlt), "0", "False"},
    {"Setting", "JoyXYEnable", Kind::kFlag, KVR_FIELD(JoyXYEnable), "0", "False"},
    {"Setting", "WaitVBlank", Kind::kFlag, KVR_FIELD(WaitVBlank), "True", "False"},
    {"Setting", "RealtimeStretch", Kind::kFlag, KVR_FIELD(RealtimeStretch), "False", "False"},
    {"Setting", "CourseEffect", Kind::kFlag, KVR_FIELD(CourseEffect), "True", "True"},
    {"Setting", "ShowClearedOnList", Kind::kFlag, KVR_FIELD(ShowClearedOnList), "True", "True"},
    // A timer interval: the menu's wait box of 0 seconds gives 1 ms.
    {"Setting", "PreviewDelay", Kind::kInteger, KVR_FIELD(PreviewDelay), "{interval}",
     "{interval}", Limit::kClamp, 1, INT32_MAX},
    {"Skin", "1P", Kind::kText, KVR_FIELD(SkinMap[0]), "{data}/default.brd", "{data}/default.brd"},
    {"Skin", "2P", Kind::kText, KVR_FIELD(SkinMap[1]), "{data}/default.brd", "{data}/default.brd"},
    {"Skin", "DP", Kind::kText, KVR_FIELD(SkinMap[2]), "{data}/default_dp.brd",
     "{data}/default_dp.brd"},
    // A capacity out of range is refused, not clamped: 0 for a negative value would refuse every
    // chart.
    {"Core", "numObjs", Kind::kInteger, KVR_FIELD(numObjs), "65535", "65535", Limit::kReject, 0,
     kMaxNumObjs},
    {"Core", "ddmode_Windowed", Kind::kFlag, KVR_FIELD(ddmode_Windowed), "False", "False"},
    {"Core", "ddmode_Windowed_Half", Kind::kFlag, KVR_FIELD(ddmode_Windowed_Half), "False",
     "False"},
    {"Setting", "SCRATCH1P", Kind::kScratch, KVR_FIELD(ScratchRight[0]), "0", "0"},
    {"Setting", "SCRATCH2P", Kind::kScratch, KVR_FIELD(ScratchRight[1]), "1", "0"},
    {"Core", "Debug", Kind::kFlag, KVR_FIELD(Debug), "False", "False"},
};

#undef KVR_FIELD

// The order in which the keys are written.
constexpr std::string_view kWriteOrder[] = {
    "Sleep", "NoBGA", "NoWAV", "ShowObj", "ShowBGA", "PlaySound", "PlayKeySound", "UserPlay",
    "UserRec", "ShowRec", "PlayRec", "DEMOMode", "ShowVLine", "ShowGlid", "ActHiSpeed0",
    "ActHiSpeed1", "RealHiSpeed", "PolMode", "MyName", "ShowGauge", "Hidden", "Sudden",
    "Stealth", "Reverse", "Accel", "Vexa", "DontStretch", "ScreenColors", "WAVLoadmode",
    "BMPLoadmode", "BMPRelease", "BMSPreview", "CourseLoadMode", "NOVSync", "Font", "brd",
    "DrawLimit", "ENDLESSMODE", "NOSMOOTHSCROLL", "DirectBlt", "WaitVBlank", "JoyXYEnable",
    "RealtimeStretch", "CourseEffect", "ShowClearedOnList", "PreviewDelay", "SCRATCH1P",
    "SCRATCH2P", "1P", "2P", "DP", "numObjs", "ddmode_Windowed", "ddmode_Windowed_Half", "Debug",
};

static_assert(std::size(kSettingKeys) == 55 && std::size(kWriteOrder) == 55);

std::string ExpandDefault(std::string_view text) {
  if (text == "{interval}") return platform::FormatInt(Config.PreviewDelay);
  std::string out(text);
  if (auto at = out.find("{data}"); at != std::string::npos) out.replace(at, 6, DataPath());
  return out;
}

std::optional<bool> ParseFlag(std::string_view text) {
  std::string_view t = platform::TrimBlanks(text);
  if (platform::IEqualsAscii(t, "True")) return true;
  if (platform::IEqualsAscii(t, "False")) return false;
  if (auto v = platform::ParseDoubleStrict(t)) return *v != 0;
  return std::nullopt;
}

bool InLimit(const SettingKey& k, double v) { return v >= k.lo && v <= k.hi; }

double Clamp(const SettingKey& k, double v) { return v < k.lo ? k.lo : (v > k.hi ? k.hi : v); }

// Converts text into the setting; a text that does not convert leaves the setting unchanged.
void Apply(const SettingKey& k, std::string_view text) {
  void* field = k.field(Config);
  switch (k.kind) {
    case Kind::kFlag:
      if (auto v = ParseFlag(text)) *static_cast<bool*>(field) = *v;
      break;
    case Kind::kScratch:
      if (auto v = platform::ParseDoubleStrict(text)) *static_cast<bool*>(field) = *v != 0;
      break;
    case Kind::kInteger:
      if (auto v = platform::ParseInt32Strict(text)) {
        double d = *v;
        if (k.limit == Limit::kClamp) d = Clamp(k, d);
        if (k.limit == Limit::kReject && !InLimit(k, d)) break;
        *static_cast<int32_t*>(field) = static_cast<int32_t>(d);
      }
      break;
    case Kind::kByte:
      if (auto v = platform::ParseByteStrict(text)) *static_cast<uint8_t*>(field) = *v;
      break;
    case Kind::kFloat:
      if (auto v = platform::ParseFloatStrict(text)) {
        if (k.limit == Limit::kReject && !InLimit(k, *v)) break;
        *static_cast<float*>(field) = *v;
      }
      break;
    case Kind::kText:
      *static_cast<std::string*>(field) = std::string(text);
      break;
  }
}

std::string Format(const SettingKey& k) {
  void* field = k.field(Config);
  switch (k.kind) {
    case Kind::kFlag: return *static_cast<bool*>(field) ? "True" : "False";
    case Kind::kScratch: return *static_cast<bool*>(field) ? "1" : "0";
    case Kind::kInteger: return platform::FormatInt(*static_cast<int32_t*>(field));
    case Kind::kByte: return platform::FormatInt(*static_cast<uint8_t*>(field));
    case Kind::kFloat: return platform::FormatFloat(*static_cast<float*>(field));
    case Kind::kText: return *static_cast<std::string*>(field);
  }
  return {};
}

const SettingKey* FindKey(std::string_view key) {
  for (const auto& k : kSettingKeys) {
    if (k.key == key) return &k;
  }
  return nullptr;
}

// A value is one line of the file: a CR or LF would start a line of its own.
std::string_view OneLine(std::string_view value) {
  return value.substr(0, value.find_first_of("\r\n"));
}

std::string_view CutAtNul(std::string_view value) { return value.substr(0, value.find('\0')); }

}  // namespace

std::string ConfigFilePath() { return DataPath() + "/kvr_conf.ini"; }

std::string ReadIniString(const std::string& file, std::string_view section, std::string_view key,
                          std::string_view defaultText) {
  return std::string(CutAtNul(platform::GetProfileString(file, section, key, defaultText)));
}

void LoadConfig() {
  Config.numObjs = 65535;
  std::string path = ConfigFilePath();
  if (!FileExists(path)) {
    for (const auto& k : kSettingKeys) Apply(k, ExpandDefault(k.fileMissing));
  } else {
    // An unreadable file reads like one whose keys are all missing.
    platform::IniFile ini;
    ini.Load(path);
    for (const auto& k : kSettingKeys) {
      std::string def = ExpandDefault(k.keyMissing);
      auto value = ini.Get(k.section, k.key);
      Apply(k, value ? CutAtNul(*value) : std::string_view(def));
    }
  }
  for (size_t p = 0; p < 2; ++p) {
    if (Config.ActHiSpeed[p] == 0) Config.RandomHiSpeed[p] = true;
  }
}

bool SaveConfig() {
  std::string path = ConfigFilePath();
  platform::IniFile ini;
  // Keep the lines the program does not know. A file that is there but cannot be read (or is
  // over the size cap) is left alone: written from the known keys alone, the player's own
  // sections would be lost.
  if (platform::PathExists(path) && !ini.Load(path)) {
    if (!SaveRefusalLogged) core::WriteLog("- settings file unreadable, not written over: " + path);
    SaveRefusalLogged = true;
    return false;
  }
  WindowGeometry g = Hooks.MainFormGeometry ? Hooks.MainFormGeometry() : WindowGeometry{};
  ini.Set("MainForm", "Left", platform::FormatInt(g.Left));
  ini.Set("MainForm", "Top", platform::FormatInt(g.Top));
  ini.Set("MainForm", "Width", platform::FormatInt(g.Width));
  ini.Set("MainForm", "Height", platform::FormatInt(g.Height));
  ini.Set("MainForm", "WindowState", platform::FormatInt(g.WindowState));
  for (std::string_view name : kWriteOrder) {
    const SettingKey* k = FindKey(name);
    if (!k) continue;
    ini.Set(k->section, k->key, OneLine(Format(*k)));
  }
  return ini.Save(path);
}

void ResetConfig() {
  Config = Settings{};
  SaveRefusalLogged = false;
}

}  // namespace core
