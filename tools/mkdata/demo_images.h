// The pictures of the demo songs: a stage picture (#STAGEFILE, 640 x 480) and a little looping
// BGA (256 x 256 frames on channel 04), drawn by code in each song's colours.
#pragma once

#include <string>
#include <vector>

#include "demo_kit.h"
#include "mkdata.h"

namespace mkdata::demo {

enum class BgaTheme { kSunrise, kPixels, kHorizon, kAurora, kGears };

inline constexpr int kBgaFrames = 8;
inline constexpr int kBgaSize = 256;

// Registers the theme's frames as the song's images; their identifiers in frame order.
std::vector<int> AddBgaFrames(Song& song, BgaTheme theme);

// Draws and writes stage.bmp and the BGA frames into the song's folder.
void WriteStageAndBga(Output& out, const Song& song, BgaTheme theme, const std::string& title,
                      const std::string& subtitle);

}  // namespace mkdata::demo
