// The persistent settings (kvr_conf.ini): one variable per settings key, named by the key.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace core {

struct Settings {
  int32_t Sleep = 0;
  bool NoBGA = false;
  bool NoWAV = false;
  bool ShowObj = false;
  bool ShowBGA = false;
  bool PlaySound = false;
  bool PlayKeySound = false;
  bool UserPlay = false;
  bool UserRec = false;
  bool ShowRec = false;
  bool PlayRec = false;
  bool DEMOMode = false;
  bool ShowVLine = false;
  bool ShowGlid = false;
  std::array<float, 2> ActHiSpeed{};  // keys ActHiSpeed0, ActHiSpeed1; 0 = random hi-speed
  float RealHiSpeed = 1;  // 0 would freeze every chart; see LoadConfig
  bool PolMode = false;
  bool ShowGauge = false;
  bool Hidden = false;
  bool Sudden = false;
  bool Stealth = false;
  bool Reverse = false;
  bool Accel = false;
  bool Vexa = false;
  bool DontStretch = false;
  std::string MyName;
  uint8_t ScreenColors = 0;
  int32_t WAVLoadmode = 0;
  int32_t BMPLoadmode = 0;
  int32_t BMPRelease = 0;
  uint8_t BMSPreview = 0;
  int32_t CourseLoadMode = 0;
  bool NOVSync = false;
  std::string Font;
  std::string brd;
  uint8_t DRAWLIMIT = 0;
  uint8_t ENDLESSMODE = 0;
  bool NOSMOOTHSCROLL = false;
  bool DirectBlt = false;
  bool JoyXYEnable = false;
  bool WaitVBlank = false;
  bool RealtimeStretch = false;
  bool CourseEffect = false;
  bool ShowClearedOnList = false;
  // The interval of the game window's preview timer in ms (500 until set); the window reads it.
  int32_t PreviewDelay = 500;
  std::array<std::string, 3> SkinMap{};  // keys 1P, 2P, DP of section SKIN
  int32_t numObjs = 0;
  bool ddmode_Windowed = false;
  bool ddmode_Windowed_Half = false;
  std::array<bool, 2> ScratchRight{};  // keys SCRATCH1P, SCRATCH2P
  bool Debug = false;

  std::array<bool, 2> RandomHiSpeed{};  // derived at load: ActHiSpeed of the player is 0
  // Not a key: the index in the skin list of each SkinMap entry (1P, 2P, DP), set by the
  // start-up menu's skin boxes and by the song select when a play ends.
  std::array<int16_t, 3> SkinMapIndex{};
};

inline Settings Config{};
// SaveConfig refused to write over an unreadable settings file and said so in the log (once).
inline bool SaveRefusalLogged = false;

// Ranges the values are held to when they are read: the option keys step Sleep within 0..15;
// the preview delay is a timer interval of at least 1 ms; numObjs sizes the chart object
// array, so it stays a capacity that can be allocated (4,000,000 objects is about 150 MB); a
// value outside 0..kMaxNumObjs leaves the setting as it was.
inline constexpr int32_t kMaxSleepMs = 15;
inline constexpr int32_t kMaxNumObjs = 4000000;
inline constexpr float kMinRealHiSpeed = 0.25f;
inline constexpr float kMaxRealHiSpeed = 3.0f;

// The game window's geometry written to section MainForm (twips; state 0 normal, 1 minimized,
// 2 maximized). The window fills Hooks.MainFormGeometry; until then the defaults are written.
struct WindowGeometry {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 9600;   // 640 px
  int32_t Height = 7200;  // 480 px
  int32_t WindowState = 0;
};

// The settings file: DataPath() + "/kvr_conf.ini".
std::string ConfigFilePath();

void LoadConfig();
// Writes the settings and the window geometry; false when the file could not be written, or
// when it exists but cannot be read (or is over the 16 MB cap): then it is left as it is.
bool SaveConfig();
void ResetConfig();  // the start values (tests)

// One value, the default text when the key or its section is missing; cut at a NUL.
std::string ReadIniString(const std::string& file, std::string_view section,
                          std::string_view key, std::string_view defaultText);

}  // namespace core
