#include "media/window_fonts.h"

#include "core/settings.h"
#include "media/screen.h"

namespace media {

namespace {

std::unique_ptr<platform::TextFont> Make(int32_t height, int32_t weight) {
  platform::FontSpec spec;
  spec.face = core::Config.Font;
  spec.height = height;
  spec.weight = weight;
  return platform::TextFont::Create(spec);
}

}  // namespace

void CreateWindowFonts() {
  DeleteWindowFonts();
  WindowFonts.Font10B = Make(10, 0);
  WindowFonts.Font10C = Make(10, 0);
  WindowFonts.Font16Bold = Make(16, 700);
  WindowFonts.Font12Bold = Make(12, 700);
  // A light 26-pixel face; the 9-pixel character width of the window's font is left to the
  // face's own proportions.
  WindowFonts.Font26Title = Make(26, 200);
  WindowFonts.Font12 = Make(12, 0);
  Screen.MessageLogFont = WindowFonts.Font12.get();
  ++WindowFontsGeneration;
}

void EnsureWindowFonts() {
  if (!WindowFonts.Font10B && !WindowFonts.Font12) CreateWindowFonts();
}

void DeleteWindowFonts() {
  if (Screen.MessageLogFont == WindowFonts.Font12.get()) Screen.MessageLogFont = nullptr;
  WindowFonts = WindowFontSet{};
  ++WindowFontsGeneration;
}

}  // namespace media
