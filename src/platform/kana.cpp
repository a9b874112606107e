#include "platform/kana.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/text.h"

#ifdef KVR_HAVE_KAKASI
extern "C" {
#include <libkakasi.h>
}
#endif

namespace platform {
namespace {

// Half-width forms of the full-width katakana U+30A1 (ァ) to U+30FC (ー); voiced ones split into
// the base and the mark (ガ -> ｶﾞ); "" where no half-width form exists (ヮ, ヰ, ヱ, ヵ, ヶ...).
constexpr const char* kHalfKatakana[] = {
    "ｧ", "ｱ", "ｨ", "ｲ", "ｩ", "ｳ", "ｪ", "ｴ", "ｫ", "ｵ", "ｶ", "ｶﾞ", "ｷ", "ｷﾞ", "ｸ", "ｸﾞ",
    "ｹ", "ｹﾞ", "ｺ", "ｺﾞ", "ｻ", "ｻﾞ", "ｼ", "ｼﾞ", "ｽ", "ｽﾞ", "ｾ", "ｾﾞ", "ｿ", "ｿﾞ", "ﾀ", "ﾀﾞ",
    "ﾁ", "ﾁﾞ", "ｯ", "ﾂ", "ﾂﾞ", "ﾃ", "ﾃﾞ", "ﾄ", "ﾄﾞ", "ﾅ", "ﾆ", "ﾇ", "ﾈ", "ﾉ", "ﾊ", "ﾊﾞ",
    "ﾊﾟ", "ﾋ", "ﾋﾞ", "ﾋﾟ", "ﾌ", "ﾌﾞ", "ﾌﾟ", "ﾍ", "ﾍﾞ", "ﾍﾟ", "ﾎ", "ﾎﾞ", "ﾎﾟ", "ﾏ", "ﾐ", "ﾑ",
    "ﾒ", "ﾓ", "ｬ", "ﾔ", "ｭ", "ﾕ", "ｮ", "ﾖ", "ﾗ", "ﾘ", "ﾙ", "ﾚ", "ﾛ", "", "ﾜ", "",
    "", "ｦ", "ﾝ", "ｳﾞ", "", "", "ﾜﾞ", "", "", "ｦﾞ", "･", "ｰ",
};
static_assert(sizeof kHalfKatakana / sizeof kHalfKatakana[0] == 0x30FC - 0x30A1 + 1);

// Other characters with a half-width form.
struct HalfForm {
  char32_t full;
  const char* half;
};
constexpr HalfForm kHalfForms[] = {
    {U'\u3000', " "}, {U'、', "､"}, {U'。', "｡"}, {U'「', "｢"}, {U'」', "｣"},
    {U'\u3099', "ﾞ"}, {U'\u309A', "ﾟ"}, {U'゛', "ﾞ"}, {U'゜', "ﾟ"},
    {U'￠', "¢"}, {U'￡', "£"}, {U'￢', "¬"}, {U'￣', "¯"}, {U'￤', "¦"}, {U'￥', "¥"}, {U'￦', "₩"},
};

#ifdef KVR_HAVE_KAKASI
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (Ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool Ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  // Whole text or nothing.
  bool Convert(std::string_view in, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char buffer[1024];
    while (inLeft > 0) {
      char* outPtr = buffer;
      size_t outLeft = sizeof buffer;
      size_t r = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
      out.append(buffer, static_cast<size_t>(outPtr - buffer));
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, static_cast<size_t>(outPtr - buffer));
    return true;
  }

 private:
  iconv_t cd_;
};

bool DictionaryPresent() {
  const char* env = std::getenv("KANWADICT");
  struct stat st;
  return stat(env && *env ? env : "/usr/share/kakasi/kanwadict", &st) == 0 && S_ISREG(st.st_mode);
}

// kakasi keeps its options and dictionary in global state: it is set up once, and every call
// into it holds the lock.
std::mutex kakasiMutex;

class KakasiService final : public ReadingService {
 public:
  bool Init() {
    std::lock_guard<std::mutex> lock(kakasiMutex);
    if (!toEuc_.Ok() || !fromEuc_.Ok() || !DictionaryPresent()) return false;
    // Kanji to hiragana; EUC-JP in and out (kakasi knows no UTF-8).
    char arg0[] = "kakasi", arg1[] = "-JH", arg2[] = "-ieuc", arg3[] = "-oeuc";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
    return kakasi_getopt_argv(4, argv) == 0;
  }

  bool Open() override { return true; }
  void Close() override {}

  std::optional<std::string> GetPhonetic(std::string_view utf8) override {
    std::lock_guard<std::mutex> lock(kakasiMutex);
    std::string out, run, piece;
    // Characters EUC-JP cannot hold (and NULs) pass through; the runs between them are read.
    auto flush = [&]() -> bool {
      if (run.empty()) return true;
      std::string euc;
      if (!toEuc_.Convert(run, euc)) return false;
      std::vector<char> buf(euc.begin(), euc.end());
      buf.push_back('\0');
      char* reading = kakasi_do(buf.data());
      if (!reading) return false;
      std::string readingUtf8;
      bool ok = fromEuc_.Convert(reading, readingUtf8);
      kakasi_free(reading);
      if (!ok) return false;
      out += readingUtf8;
      run.clear();
      return true;
    };
    for (size_t i = 0; i < utf8.size();) {
      size_t start = i;
      char32_t cp = NextCodePoint(utf8, i);
      std::string_view ch = utf8.substr(start, i - start);
      bool readable = cp != 0 && (cp < 0x80 || toEuc_.Convert(ch, piece));
      // Half-width katakana are already a reading; kakasi could change them.
      if (cp >= 0xFF61 && cp <= 0xFF9F) readable = false;
      if (readable) {
        run += ch;
      } else {
        if (!flush()) return std::nullopt;
        out += ch;
      }
    }
    if (!flush()) return std::nullopt;
    return out;
  }

 private:
  Iconv toEuc_{"EUC-JP", "UTF-8"};
  Iconv fromEuc_{"UTF-8", "EUC-JP"};
};
#endif

}  // namespace

ReadingService* DefaultReadingService() {
#ifdef KVR_HAVE_KAKASI
  static KakasiService* service = [] {
    auto* s = new KakasiService;  // lives for the whole run, as kakasi's own state does
    if (!s->Init()) {
      delete s;
      return static_cast<KakasiService*>(nullptr);
    }
    return s;
  }();
  return service;
#else
  return nullptr;
#endif
}

std::string ToHalfWidthKatakana(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    size_t start = i;
    char32_t cp = NextCodePoint(utf8, i);
    // Hiragana first become katakana: ぁ (U+3041) + 0x60 = ァ (U+30A1); ゝゞ become ヽヾ.
    if ((cp >= 0x3041 && cp <= 0x3096) || cp == 0x309D || cp == 0x309E) cp += 0x60;
    if (cp >= 0x30A1 && cp <= 0x30FC && kHalfKatakana[cp - 0x30A1][0] != '\0') {
      out += kHalfKatakana[cp - 0x30A1];
      continue;
    }
    if (cp >= 0xFF01 && cp <= 0xFF5E) {  // full-width ASCII: Ａ (U+FF21) - 0xFEE0 = A
      out += static_cast<char>(cp - 0xFEE0);
      continue;
    }
    bool mapped = false;
    for (const auto& f : kHalfForms) {
      if (f.full == cp) {
        out += f.half;
        mapped = true;
        break;
      }
    }
    if (mapped) continue;
    if (cp >= 0x30A1 && cp <= 0x30FE) {
      AppendUtf8(out, cp);  // a katakana without a half-width form, perhaps made from hiragana
    } else {
      out.append(utf8.substr(start, i - start));  // unchanged, also a broken byte
    }
  }
  return out;
}

}  // namespace platform
