/*
 * Draws what the screens share on media::ddsBack: clipped copies, number text, striped wipes, and
 * a fade that runs its own frame loop. DrawNumberText turns its text into padded CP932 bytes and
 * sends the glyphs through BltFastClipped, so the current media::Screen.rcScreenSrc decides what
 * is cut. Both wipes take their stripe width from WipeWidth. FadeScreen keeps the picture in
 * media::ddsCapture, overwriting what that surface held, and returns only when the wipe has ended.
 */
#include "draw/primitives.h"

#include <cmath>

#include "core/clock.h"
#include "media/bitmap_font.h"
#include "media/screen.h"
#include "media/sound.h"
#include "platform/numbers.h"
#include "platform/text.h"
#include "play/play_state.h"

namespace draw {

bool BltFastClipped(platform::Surface* dst, platform::Rect clip, int32_t x, int32_t y,
                    const platform::Surface* src, platform::Rect s, uint32_t flags) {
  if (!dst || !src) return false;
  // 64-bit: positions and sizes come from skin files.
  int64_t w = int64_t{s.right} - s.left;
  int64_t h = int64_t{s.bottom} - s.top;
  int64_t px = x, py = y;
  // This rejects only copies wholly past an edge; one that merely touches it gets through and is
  // dropped by the empty-result test below.
  if (px > clip.right || px + w < clip.left || py > clip.bottom || py + h < clip.top) return false;
  int64_t left = s.left, top = s.top, right = s.right, bottom = s.bottom;
  if (px < clip.left) {
    // The source start moves with the destination and w shrinks, so the right-hand test measures
    // what is left: 700 pixels at x -10 become 690 at x 0, then lose 50 on the right in a 640-wide
    // clip.
    left += clip.left - px;
    w -= clip.left - px;
    px = clip.left;
  }
  if (py < clip.top) {
    top += clip.top - py;
    h -= clip.top - py;
    py = clip.top;
  }
  if (px + w > clip.right) {
    right -= px + w - clip.right;
    w = clip.right - px;
  }
  if (py + h > clip.bottom) bottom -= py + h - clip.bottom;
  // An empty result draws nothing (an all-zero one would otherwise mean the whole source).
  if (right <= left || bottom <= top) return false;
  const platform::Rect cut{static_cast<int32_t>(left), static_cast<int32_t>(top),
                           static_cast<int32_t>(right), static_cast<int32_t>(bottom)};
  return dst->BltFast(static_cast<int32_t>(px), static_cast<int32_t>(py), *src, cut, flags);
}

namespace {

// "-" then blanks then the number's absolute value, or blanks in front, to fill padWidth:
// "-5" in 4 cells is "-  5", "42" in 4 cells "  42".
std::string PadNumberText(const std::string& text, int16_t padWidth) {
  if (padWidth == 0) return text;
  const size_t pad = padWidth > 0 ? static_cast<size_t>(padWidth) : 0;
  const size_t length = platform::Utf8Length(text);
  // Text too long for its cells is kept whole, so it runs past them to the right.
  if (length > pad) return text;
  if (!text.empty() && text[0] == '-') {
    const std::string magnitude = platform::FormatDouble(std::fabs(platform::ReadLeadingNumber(text)));
    const size_t used = 1 + magnitude.size();
    // used may exceed pad, and the unsigned subtraction would then wrap to a huge count.
    return "-" + std::string(used < pad ? pad - used : 0, ' ') + magnitude;
  }
  return std::string(pad - length, ' ') + text;
}

// "/" is the byte just before "0", so one range covers the eleven characters that b - 47 maps to
// glyphs 0 to 10.
bool IsDigitOrSlash(unsigned char b) { return b >= '/' && b <= '9'; }

}  // namespace

void DrawNumberText(const SkinNumFont& font, int32_t x, int32_t y, std::string text,
                    int16_t padWidth, platform::Surface*& surface, int32_t extraGap) {
  text = PadNumberText(text, padWidth);
  const std::string bytes = platform::Utf8ToCp932(text);
  // On empty text, size() - 1 below would wrap.
  if (bytes.empty()) return;
  if (!surface) surface = SkinSurfaceOfSlot(font.Surface);
  const size_t n = bytes.size() - 1;
  const int64_t cell = int64_t{font.Width} + font.Spacing + extraGap;
  bool suppress = true;
  int64_t shift = 0;
  for (size_t i = 0; i <= n; ++i) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    // A zero that is last, or has no digit or slash after it, ends the suppression: "007" draws
    // only the 7, "0:05" keeps both zeros.
    if (i == n || !IsDigitOrSlash(static_cast<unsigned char>(bytes[i + 1]))) suppress = false;
    if (b == '0' && suppress && i < n) continue;  // a leading zero keeps its cell empty
    suppress = false;
    uint8_t glyph = static_cast<uint8_t>(b - 47);
    if (b == '-') glyph = 11;
    if (b == '.') glyph = 12;
    if (b == ':') glyph = 13;
    if (b == ':') shift += 3;
    if (glyph <= 15) {
      // With 16-pixel cells at x 0, "1:23" puts its characters at 0, 13, 26 and 42.
      const int64_t gx = x + cell * static_cast<int64_t>(i) - shift;
      // Checked before narrowing, since a wrapped position could land back on the screen.
      if (gx >= INT32_MIN && gx <= INT32_MAX) {
        BltFastClipped(media::ddsBack.get(), media::Screen.rcScreenSrc, static_cast<int32_t>(gx), y,
                       surface, font.Glyphs[glyph], platform::kBltSrcColorKey | platform::kBltWait);
      }
    }
    if (b == ':') shift += 3;
    if (i == 0 && b == '-') suppress = true;  // zeros right after a leading minus go too
  }
}

void DrawSysText(int32_t x, int32_t y, std::string_view text, float) {
  media::FontBMP.DrawText(media::ddsBack.get(), x, y, text, "sys", 0, 0.0f);
}

namespace {

int32_t WipeWidth(float percent) {
  // 50 percent covers 320 pixels: 50 x 6.4.
  const int32_t w = platform::RoundHalfEven32(static_cast<double>(percent) * 6.4);
  // FadeScreen can pass more than 100 percent when its duration is no multiple of 100: 250 ms
  // gives step 2 and values up to 125.
  return w > 640 ? 640 : w;
}

}  // namespace

void DrawWipe(float percent) {
  platform::Surface* back = media::ddsBack.get();
  const int32_t w = WipeWidth(percent);
  if (!back || w <= 0) return;
  // The first loop fills rows 0-1, 4-5 and so on, the second rows 2-3, 6-7 and so on; at 100
  // percent they cover the whole 640 x 480.
  for (int32_t y = 0; y <= 476; y += 4) back->BltColorFill(platform::Rect{0, y, w, y + 2}, 0);
  for (int32_t y = 2; y <= 478; y += 4) back->BltColorFill(platform::Rect{640 - w, y, 640, y + 2}, 0);
}

void DrawWipeReveal(float percent, const platform::Surface* source) {
  platform::Surface* back = media::ddsBack.get();
  const int32_t w = WipeWidth(percent);
  if (!back || !source || w <= 0) return;
  for (int32_t y = 0; y <= 476; y += 4) {
    // Source and destination coordinates are equal, so source must be laid out like the full
    // screen; its picture is uncovered in place and does not slide.
    back->BltFast(0, y, *source, platform::Rect{0, y, w, y + 2}, platform::kBltWait);
  }
  for (int32_t y = 2; y <= 478; y += 4) {
    back->BltFast(640 - w, y, *source, platform::Rect{640 - w, y, 640, y + 2}, platform::kBltWait);
  }
}

void ResetPrimitives() {
  SkinSurfaceOfSlot = [](uint8_t) { return static_cast<platform::Surface*>(nullptr); };
}

void PlayInterfaceSound(std::string_view key) {
  // A key without a sound is silently skipped.
  if (media::SoundPtr s = media::SystemSounds.item(std::string(key))) s->bufferPlay(true, 0);
}

void FadeScreen(uint8_t direction, int32_t& durationMs) {
  const int32_t start = core::GetTime();
  play::Flags.TransitionStartMs = start;
  if (durationMs == 0) durationMs = 200;
  PlayInterfaceSound("FADE");
  // Below 100 ms this is 0; the loop then divides nothing and shows the plain picture until the
  // final frame.
  const int32_t step = durationMs / 100;
  const platform::Rect screen{0, 0, 640, 480};
  auto restore = [&] {
    if (media::ddsBack && media::ddsCapture) {
      media::ddsBack->BltFast(0, 0, *media::ddsCapture, screen, platform::kBltWait);
    }
  };
  if (media::ddsBack && media::ddsCapture) {
    media::ddsCapture->BltFast(0, 0, *media::ddsBack, screen, platform::kBltWait);
  }
  int32_t elapsed = core::GetTime() - start;
  while (elapsed <= durationMs) {
    // The stripes are painted into ddsBack itself, so an opening wipe must put the picture back
    // before it draws narrower ones.
    restore();
    if (step != 0) {
      const int32_t p = elapsed / step;
      DrawWipe(static_cast<float>(direction == 1 ? p : 100 - p));
    }
    media::PresentFrame(false, false);
    elapsed = core::GetTime() - start;
  }
  // The loop can end before the last percent is shown, so the end state is drawn once more: all
  // black for direction 1, the bare picture otherwise.
  restore();
  DrawWipe(direction == 1 ? 100.0f : 0.0f);
  media::PresentFrame(false, false);
}

}  // namespace draw
