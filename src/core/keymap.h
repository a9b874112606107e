// The key map: the game function bound to each input code, kept in kvr_keycnf.dat.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace core {

inline constexpr int kKeyMapSize = 401;                  // input codes 0..400
inline constexpr size_t kKeyMapFileBytes = kKeyMapSize * 2;  // 802: 16-bit little-endian each

// KeyFunction values. Lane functions are the chart channel of their notes (11..19, 21..29);
// 16/17 and 26/27 are the turntable turned left and right. 10 and 20 are never functions.
enum KeyFunction : int16_t {
  kKeyNone = 0,
  kKeyEscape = 1,
  kKeyTab = 2,
  kKeyEnter = 3,
  kKeyUp = 4,
  kKeyDown = 5,
  kKeyLeft = 6,
  kKeyRight = 7,
  kKeyStar = 8,
  kKeyStart = 9,
};

inline std::array<int16_t, kKeyMapSize> KeyMap{};

// True for 0 and the functions above: 1..9, 11..19, 21..29.
bool IsKeyFunction(int32_t value);

struct DefaultKeyBinding {
  int16_t InputCode;  // DirectInput keyboard scan code
  int16_t Function;
};

// The whole default map; every other entry is 0.
inline constexpr std::array<DefaultKeyBinding, 18> kDefaultKeyMap{{
    {44, 11},  // Z
    {31, 12},  // S
    {45, 13},  // X
    {32, 14},  // D
    {46, 15},  // C
    {33, 18},  // F
    {47, 19},  // V
    {57, 16},  // Space
    {42, 16},  // Left Shift
    {49, 21},  // N
    {36, 22},  // J
    {50, 23},  // M
    {37, 24},  // K
    {51, 25},  // comma
    {38, 26},  // L
    {52, 28},  // period
    {28, 29},  // Return
    {54, 29},  // Right Shift
}};

// The map with the default bindings only.
std::array<int16_t, kKeyMapSize> DefaultKeyMap();
// KeyMap becomes the default map.
void SetDefaultKeyMap();
// Fills KeyMap from the file (the data folder's kvr_keycnf.dat at start-up).
void LoadKeyConfig(const std::string& path);
// Writes the 802 bytes from the start of the file; a longer old file keeps its tail.
bool SaveKeyConfig(const std::string& path);
std::string KeyConfigFilePath();  // DataPath() + "/kvr_keycnf.dat"

void ResetKeyMap();  // all entries 0 (tests)

}  // namespace core
