/*
 * Turns UTF-8 text into pixels with SDL_ttf, using font files chosen by fontconfig.
 * TextFont::Create opens a main face and a Japanese fallback, and each line is then split by
 * RunsOf into stretches that one face can draw. Direct drawing goes through DrawSurfaceText, which
 * breaks and places the lines, then RenderRuns and Blend. The cached way renders once with
 * RenderTextMask and paints the stored coverage with DrawTextMask. Both ways share RunsOf,
 * RenderRuns and Cover, so faces, baselines and edge mixing agree.
 */
#include "platform/ttf.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/text.h"

namespace platform {

// Owns the open fonts. The two pointers may be equal, either because both names led to one file or
// because the main face did not open, so the destructor closes fallback only when it is a
// different font; otherwise the same font would be closed twice.
struct TextFont::Impl {
  TTF_Font* main = nullptr;
  TTF_Font* fallback = nullptr;  // the Japanese face; may be the same file as main
  std::string path;
  ~Impl() {
    if (fallback && fallback != main) TTF_CloseFont(fallback);
    if (main) TTF_CloseFont(main);
  }
};

// The file fontconfig picks for a face name; Japanese-capable faces are preferred so that an
// unknown Windows face name ("MS Gothic") lands on a face that has kana and kanji.
std::string FindFaceFile(const std::string& face, int32_t weight, bool italic) {
  // Runs once, on the first call. A failed start is remembered too, and every later lookup then
  // returns an empty path.
  static const bool init = [] {
    if (!FcInit()) return false;
    std::atexit(FcFini);  // its caches would otherwise stay allocated at exit
    return true;
  }();
  if (!init) return {};
  FcPattern* pat = face.empty() ? FcPatternCreate()
                                : FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
  if (!pat) return {};
  if (face.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  // The language is a preference in the match, not a filter: fontconfig still returns its nearest
  // face when no Japanese one fits.
  FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcPatternAddInteger(pat, FC_WEIGHT, weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  if (italic) FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ITALIC);
  // Both substitutions must come before FcFontMatch, which expects a pattern already completed by
  // the configuration rules and the defaults.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string path;
  FcChar8* file = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
    // The string belongs to match, so it is copied before match is destroyed below.
    path = reinterpret_cast<const char*>(file);
  }
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return path;
}

namespace {

// SDL_ttf is started at most once, and not at all when other code has already done so. The result
// is kept, so after a failure Create keeps returning nullptr.
bool EnsureTtf() {
  static const bool ok = TTF_WasInit() > 0 || TTF_Init() == 0;
  return ok;
}

// Opens a face so that its line height is the wanted cell height (GDI heights are cells,
// TrueType sizes are ems: a 12-pixel cell is about a 10-point em).
TTF_Font* OpenSized(const std::string& path, int32_t height) {
  if (path.empty() || height <= 0) return nullptr;
  // The first opening at the cell height is only a probe: it tells how tall this face's lines come
  // out at that size. For height 12 and a measured 14, the new size is 12 * 12 / 14 = 10. The
  // division rounds down, so the final line height may differ a little from the one asked for.
  TTF_Font* f = TTF_OpenFont(path.c_str(), height);
  if (!f) return nullptr;
  const int got = TTF_FontHeight(f);
  if (got > 0 && got != height) {
    int size = static_cast<int>(int64_t{height} * height / got);
    // A very tall face can bring the quotient down to 0, which is no usable font size.
    if (size < 1) size = 1;
    TTF_SetFontSize(f, size);
  }
  return f;
}

// One code point from UTF-8; a bad byte counts as U+FFFD and moves one byte.
uint32_t NextGlyphCodePoint(std::string_view s, size_t& i) {
  // The step length tells a broken byte from a real character: in "\xE3A" the first byte comes
  // back as U+00E3 after one byte and becomes U+FFFD, while a real U+00E3 takes two bytes and is
  // kept.
  const size_t start = i;
  const char32_t cp = NextCodePoint(s, i);
  // Only a byte that stands for itself moves one byte and is not ASCII.
  return i - start == 1 && cp >= 0x80 ? 0xFFFD : cp;
}

// A stretch of neighbouring characters drawn in one face. The font is borrowed from Impl and must
// not be closed here.
struct Run {
  TTF_Font* font;
  std::string text;
};

// Splits the text into runs of the main face and runs of the fallback face.
std::vector<Run> RunsOf(const TextFont::Impl& f, std::string_view s) {
  std::vector<Run> runs;
  size_t i = 0;
  while (i < s.size()) {
    const size_t start = i;
    const uint32_t cp = NextGlyphCodePoint(s, i);
    TTF_Font* use = f.main;
    // The fallback is used only when it has the glyph and main does not. A character missing from
    // both stays with main, which draws its own missing-glyph shape and avoids a needless extra
    // run.
    if (f.fallback && f.fallback != f.main && !TTF_GlyphIsProvided32(f.main, cp) &&
        TTF_GlyphIsProvided32(f.fallback, cp)) {
      use = f.fallback;
    }
    if (runs.empty() || runs.back().font != use) runs.push_back(Run{use, {}});
    // The original bytes are copied, not the decoded code point, so the runs joined together give
    // back exactly the input.
    runs.back().text.append(s.substr(start, i - start));
  }
  return runs;
}

// Measures run by run with the same split as the drawing code, so a line of mixed faces is the sum
// of its parts. A run that cannot be measured adds nothing.
int32_t WidthOf(const TextFont::Impl& f, std::string_view s) {
  int32_t total = 0;
  for (const Run& r : RunsOf(f, s)) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

// color laid over under with coverage a (1..254 of 255), rounded to nearest.
Rgb Cover(Rgb color, Rgb under, uint32_t a) {
  // Adding 127, half of 255, before the division does the rounding. With fg 200, bg 100 and a 128:
  // (25600 + 12700 + 127) / 255 = 150.
  auto mix = [a](uint8_t fg, uint8_t bg) {
    return static_cast<uint8_t>((fg * a + bg * (255 - a) + 127) / 255);
  };
  return Rgb{mix(color.r, under.r), mix(color.g, under.g), mix(color.b, under.b)};
}

// Lays one rendered run on the surface. The clip tests are the only bounds tests here, so clip
// must already lie within the surface, as DrawSurfaceText makes sure.
void Blend(Surface& dst, const SDL_Surface* glyphs, int32_t x, int32_t y, Rgb color, const Rect& clip) {
  for (int gy = 0; gy < glyphs->h; ++gy) {
    const int32_t dy = y + gy;
    if (dy < clip.top || dy >= clip.bottom) continue;
    const auto* row = static_cast<const uint8_t*>(glyphs->pixels) + static_cast<size_t>(gy) * glyphs->pitch;
    for (int gx = 0; gx < glyphs->w; ++gx) {
      const int32_t dx = x + gx;
      if (dx < clip.left || dx >= clip.right) continue;
      uint32_t v;
      // ARGB8888 is a packed 32-bit value in the machine's byte order, so after copying it whole
      // the alpha is in the top eight bits on any platform.
      std::memcpy(&v, row + 4 * gx, 4);
      const uint32_t a = v >> 24;
      if (a == 0) continue;
      // The surface is read back only for partly covered edge pixels; fully covered ones take the
      // colour directly.
      const Rgb out = a < 255 ? Cover(color, RawToRgb(dst.Depth(), dst.GetPixel(dx, dy)), a) : color;
      dst.SetPixel(dx, dy, RgbToRaw(dst.Depth(), out));
    }
  }
}

// Undoes the SDL_LockSurface of RenderRuns before freeing, so a surface held in RunGlyphs stays
// locked and readable for its whole life.
struct SurfaceRelease {
  void operator()(SDL_Surface* s) const {
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
};

// One run of a line rendered in white as ARGB8888, so that alpha is the coverage, locked for
// reading; dy moves it so that its baseline is the main face's.
struct RunGlyphs {
  std::unique_ptr<SDL_Surface, SurfaceRelease> argb;
  int32_t dy;
};

// The runs of a line in order; a run that does not render is left out.
std::vector<RunGlyphs> RenderRuns(const TextFont::Impl& f, std::string_view s) {
  // All runs are placed against this ascent. If main's is 10 and the fallback's is 12, the
  // fallback run gets dy = -2, and both baselines fall on the same row.
  const int mainAscent = TTF_FontAscent(f.main);
  std::vector<RunGlyphs> out;
  for (const Run& r : RunsOf(f, s)) {
    if (r.text.empty()) continue;
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(r.font, r.text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!glyphs) continue;
    SDL_Surface* argb = glyphs->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? glyphs
                            : SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_ARGB8888, 0);
    // After a conversion the first surface is no longer needed; without one both pointers are the
    // same surface, which must survive. This also frees the first one when the conversion fails.
    if (argb != glyphs) SDL_FreeSurface(glyphs);
    if (!argb) continue;
    SDL_LockSurface(argb);
    out.push_back(RunGlyphs{std::unique_ptr<SDL_Surface, SurfaceRelease>(argb), mainAscent - TTF_FontAscent(r.font)});
  }
  return out;
}

// Draws one line with its top-left at (x, y); returns its width.
int32_t DrawLine(Surface& dst, const TextFont::Impl& f, int32_t x, int32_t y, std::string_view s,
                 Rgb color, const Rect& clip) {
  // The pen moves by the width of each rendered surface, so a run left out by RenderRuns takes no
  // space.
  int32_t pen = x;
  for (const RunGlyphs& run : RenderRuns(f, s)) {
    Blend(dst, run.argb.get(), pen, y + run.dy, color, clip);
    pen += run.argb->w;
  }
  return pen - x;
}

std::string ExpandTabs(std::string_view s) {
  std::string out;
  size_t col = 0;
  for (char c : s) {
    if (c == '\t') {
      // The loop body runs before the test, so a tab yields at least one space: at column 2 it
      // adds six, at column 8 a full eight.
      do {
        out.push_back(' ');
        ++col;
      } while (col % 8 != 0);
    } else {
      out.push_back(c);
      ++col;
    }
  }
  return out;
}

std::vector<std::string> BreakLines(const TextFont::Impl& f, std::string_view s, int32_t width, bool wordBreak) {
  std::vector<std::string> lines;
  size_t start = 0;
  // The test includes s.size() so that empty text gives one empty line and "a\n" gives "a" and
  // then an empty line.
  while (start <= s.size()) {
    size_t nl = s.find('\n', start);
    std::string_view para = s.substr(start, nl == std::string_view::npos ? s.size() - start : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (!wordBreak) {
      lines.emplace_back(para);
    } else {
      std::string line;
      size_t i = 0;
      while (i < para.size()) {
        size_t sp = para.find(' ', i);
        // A word keeps the blank that ends it, so no characters are lost when words are joined,
        // and that blank counts in the measured width. Even a lone blank is a word of length one,
        // so i always moves on.
        std::string_view word = para.substr(i, sp == std::string_view::npos ? para.size() - i : sp - i + 1);
        std::string trial = line + std::string(word);
        // The test for an empty line lets a word wider than the limit stand by itself; without it
        // an empty line would be pushed before that word.
        if (!line.empty() && WidthOf(f, trial) > width) {
          lines.push_back(line);
          line = std::string(word);
        } else {
          line = std::move(trial);
        }
        i += word.size();
      }
      lines.push_back(line);
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return lines;
}

}  // namespace

TextFont::TextFont(FontSpec spec, std::unique_ptr<Impl> impl) : spec_(std::move(spec)), impl_(std::move(impl)) {}
TextFont::~TextFont() = default;

// Fails only when the height is outside 1 to 1000, SDL_ttf does not start, or neither face opens.
// Later code can therefore rely on main being set, while fallback may still be null.
std::unique_ptr<TextFont> TextFont::Create(const FontSpec& spec) {
  if (!EnsureTtf() || spec.height <= 0 || spec.height > 1000) return nullptr;
  auto impl = std::make_unique<Impl>();
  impl->path = FindFaceFile(spec.face, spec.weight, spec.italic);
  impl->main = OpenSized(impl->path, spec.height);
  const std::string jp = FindFaceFile("IPAGothic", spec.weight, false);
  if (jp == impl->path) {
    // Sharing the font avoids opening the same file twice, and the equal pointers let RunsOf skip
    // its glyph lookups.
    impl->fallback = impl->main;
  } else {
    impl->fallback = OpenSized(jp, spec.height);
  }
  if (!impl->main) {  // the named face is unusable: draw everything in the fallback
    impl->main = impl->fallback;
    impl->path = jp;
  }
  if (!impl->main) return nullptr;
  if (spec.weight >= 600) {
    TTF_SetFontStyle(impl->main, TTF_STYLE_BOLD | (spec.italic ? TTF_STYLE_ITALIC : 0));
  } else if (spec.italic) {
    TTF_SetFontStyle(impl->main, TTF_STYLE_ITALIC);
  }
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<TextFont>(new TextFont(spec, std::move(impl)));
}

// Only the main face counts: characters from the fallback never change the line spacing.
int32_t TextFont::LineHeight() const { return TTF_FontHeight(impl_->main); }

int32_t TextFont::TextWidth(std::string_view utf8) const { return WidthOf(*impl_, utf8); }

const std::string& TextFont::FacePath() const { return impl_->path; }

std::vector<std::string> BreakTextLines(const TextFont& font, std::string_view text, int32_t width,
                                        bool wordBreak) {
  return BreakLines(font.impl(), text, width, wordBreak);
}

// Line ends vanish without a blank in their place: "a\r\nb" becomes "ab".
std::string SingleLine(std::string_view text) {
  std::string one;
  for (char c : text) {
    if (c != '\r' && c != '\n') one.push_back(c);
  }
  return one;
}

int32_t DrawSurfaceText(Surface& surface, const TextFont& font, Rect rect, std::string_view utf8,
                        Rgb color, uint32_t flags, const Rgb* background) {
  // Only this copy is cut to the surface. Breaking and alignment below keep using rect, so text in
  // a partly off-screen rect stays where it would be if all of it were visible.
  Rect clip = rect;
  if (clip.left < 0) clip.left = 0;
  if (clip.top < 0) clip.top = 0;
  if (clip.right > surface.Width()) clip.right = surface.Width();
  if (clip.bottom > surface.Height()) clip.bottom = surface.Height();
  if (clip.left >= clip.right || clip.top >= clip.bottom) return 0;
  const std::string text = (flags & kTextExpandTabs) ? ExpandTabs(utf8) : std::string(utf8);
  std::vector<std::string> lines;
  if (flags & kTextSingleLine) {
    lines.push_back(SingleLine(text));
  } else {
    lines = BreakLines(font.impl(), text, rect.Width(), (flags & kTextWordBreak) != 0);
  }
  const int32_t lineH = font.LineHeight();
  int32_t y = rect.top;
  for (const std::string& line : lines) {
    // Lines below the visible area are skipped, and the returned height then leaves them out as
    // well.
    if (y >= clip.bottom) break;
    const int32_t w = WidthOf(font.impl(), line);
    int32_t x = rect.left;
    if (flags & kTextRight) {
      x = rect.right - w;
    } else if (flags & kTextCenter) {
      // A line wider than rect starts left of it and is cut on both sides: width 100 and w 140
      // give an offset of -20. kTextRight wins when both flags are set.
      x = rect.left + (rect.Width() - w) / 2;
    }
    if (background && w > 0) {
      Rect bg{std::max(x, clip.left), std::max(y, clip.top), std::min(x + w, clip.right),
              std::min(y + lineH, clip.bottom)};
      // The fill must come before DrawLine, because Blend mixes glyph edges with whatever is
      // already on the surface.
      if (bg.left < bg.right && bg.top < bg.bottom) surface.BltColorFill(bg, RgbToRaw(surface.Depth(), *background));
    }
    DrawLine(surface, font.impl(), x, y, line, color, clip);
    y += lineH;
  }
  return y - rect.top;
}

// Empty text still reports the line height, with width 0 and no alpha data, and DrawTextMask then
// draws nothing.
TextMask RenderTextMask(const TextFont& font, std::string_view utf8) {
  TextMask mask;
  const std::string line = SingleLine(utf8);
  const TextFont::Impl& f = font.impl();
  mask.height = TTF_FontHeight(f.main);
  if (mask.height <= 0 || line.empty()) {
    mask.height = std::max(mask.height, 0);
    return mask;
  }
  // The runs are kept because the total width is needed to size the buffer before the first row
  // can be copied.
  const std::vector<RunGlyphs> runs = RenderRuns(f, line);
  for (const RunGlyphs& run : runs) mask.width += run.argb->w;
  mask.alpha.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(mask.height), 0);
  int32_t pen = 0;
  for (const RunGlyphs& run : runs) {
    const SDL_Surface* argb = run.argb.get();
    for (int gy = 0; gy < argb->h; ++gy) {
      const int32_t y = gy + run.dy;
      // A fallback face may reach above or below main's line box; with dy = -2 its first two rows
      // fall outside the mask and are dropped. Columns need no such test, since the width is the
      // sum of all runs.
      if (y < 0 || y >= mask.height) continue;
      const auto* row = static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(gy) * argb->pitch;
      uint8_t* out = mask.alpha.data() + static_cast<size_t>(y) * mask.width + pen;
      for (int gx = 0; gx < argb->w; ++gx) {
        uint32_t v;
        std::memcpy(&v, row + 4 * gx, 4);
        out[gx] = static_cast<uint8_t>(v >> 24);
      }
    }
    pen += argb->w;
  }
  return mask;
}

void DrawTextMask(Surface& surface, const TextMask& mask, int32_t x, int32_t y, Rgb color, Rect clip,
                  const Rgb* background) {
  // After these four cuts each remaining pixel lies inside clip, the surface and the mask, so the
  // loops below index rows and alpha without further tests.
  clip.left = std::max({clip.left, 0, x});
  clip.top = std::max({clip.top, 0, y});
  clip.right = std::min({clip.right, surface.Width(), x + mask.width});
  clip.bottom = std::min({clip.bottom, surface.Height(), y + mask.height});
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  if (background) surface.BltColorFill(clip, RgbToRaw(surface.Depth(), *background));
  const PixelDepth depth = surface.Depth();
  const uint32_t full = RgbToRaw(depth, color);
  for (int32_t dy = clip.top; dy < clip.bottom; ++dy) {
    // Starts at the mask column under clip.left: with x = -3 and clip.left = 0, the first coverage
    // read is column 3 of the row.
    const uint8_t* a = mask.alpha.data() + static_cast<size_t>(dy - y) * mask.width + (clip.left - x);
    for (int32_t dx = clip.left; dx < clip.right; ++dx, ++a) {
      const uint32_t cover = *a;
      if (cover == 0) continue;
      uint32_t out = full;
      if (cover < 255) {
        // With a background the pixel underneath is known from the fill above, so it need not be
        // read back from the surface.
        const Rgb under = background ? *background : RawToRgb(depth, surface.GetPixel(dx, dy));
        out = RgbToRaw(depth, Cover(color, under, cover));
      }
      if (depth == PixelDepth::k16) {
        surface.Row16(dy)[dx] = static_cast<uint16_t>(out);
      } else {
        surface.Row32(dy)[dx] = out;
      }
    }
  }
}

// The rect's right and bottom are the surface's own edges, so the text runs on from (x, y) until
// it is cut there.
void DrawTextAt(Surface& surface, int32_t x, int32_t y, std::string_view utf8) {
  if (!surface.font) return;
  DrawSurfaceText(surface, *surface.font, Rect{x, y, surface.Width(), surface.Height()}, utf8,
                  surface.foreColor, kTextSingleLine | kTextNoPrefix);
}

}  // namespace platform
