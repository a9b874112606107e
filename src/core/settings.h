// The persistent settings (kvr_conf.ini): one variable per settings key, named by the key.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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
  float RealHiSpeed = 0;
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
  int32_t PreviewDelay = 0;  // the interval of the preview timer; see LoadConfig
  std::array<std::string, 3> SkinMap{};  // keys 1P, 2P, DP of section SKIN
  int32_t numObjs = 0;
  bool ddmode_Windowed = false;
  bool ddmode_Windowed_Half = false;
  std::array<bool, 2> ScratchRight{};  // keys SCRATCH1P, SCRATCH2P
  bool Debug = false;

  std::array<bool, 2> RandomHiSpeed{};  // derived at load: ActHiSpeed of the player is 0
};

inline Settings Config{};

void LoadConfig();
void SaveConfig();
void ResetConfig();  // the start values (tests)

}  // namespace core
