// Chart texts (titles, artists, genres, course names) for the bitmap fonts, which hold Latin
// glyphs only: the romanised form, made once per text and kept (the reading service is far too
// slow to ask every frame). ASCII text comes back as it is.
#pragma once

#include <string>

namespace songselect {

const std::string& BitmapFontText(const std::string& text);

// Forgets the kept texts (tests; a new title dictionary).
void ResetBitmapFontTexts();

}  // namespace songselect
