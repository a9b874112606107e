// The game window's fonts: five for the song-select screen's text and one for the message log,
// all of the face named by the setting Font (empty: the system's Japanese-capable choice), with
// the Japanese fallback face behind them so that titles in kana and kanji always show. The game
// window makes them when it is created and deletes them when it closes; a screen that needs them
// before that (tools, tests) makes them through EnsureWindowFonts.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/ttf.h"

namespace media {

// --- Window fonts group ------------------------------------------------------------------------
struct WindowFontSet {
  std::unique_ptr<platform::TextFont> Font10B;      // 10 px: the wheel rows
  std::unique_ptr<platform::TextFont> Font10C;      // 10 px: the subtitle
  std::unique_ptr<platform::TextFont> Font16Bold;   // 16 px bold: the title box
  std::unique_ptr<platform::TextFont> Font12Bold;   // 12 px bold: the header, genre, artist
  std::unique_ptr<platform::TextFont> Font26Title;  // 26 px light: the selected title
  std::unique_ptr<platform::TextFont> Font12;       // 12 px: the message log
};
inline WindowFontSet WindowFonts{};
// Counts every making and deleting of the fonts, so that what was drawn with an old font (and
// kept) is known to be stale even when a new font lands at the same address.
inline uint32_t WindowFontsGeneration = 0;

// Makes the six fonts in their order (a font that cannot be made stays empty) and hands Font12
// to the message log.
void CreateWindowFonts();
// Makes them when none exist yet.
void EnsureWindowFonts();
// Deletes them (the message log goes back to its default face).
void DeleteWindowFonts();

}  // namespace media
