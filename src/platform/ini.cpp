#include "platform/ini.h"

#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"

namespace platform {
namespace {

// Settings files are small; anything bigger is not one.
constexpr uint64_t kMaxIniBytes = 16u << 20;

// "[name]" with blanks around allowed; text after "]" is ignored.
bool SectionName(std::string_view line, std::string_view& name) {
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t[0] != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  name = TrimBlanks(t.substr(1, close - 1));
  return true;
}

// "key=value"; a line starting with ";" is a comment.
bool KeyLine(std::string_view line, std::string_view& key, std::string_view& value) {
  std::string_view t = TrimBlanks(line);
  if (t.empty() || t[0] == ';' || t[0] == '[') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  key = TrimBlanks(t.substr(0, eq));
  value = TrimBlanks(t.substr(eq + 1));
  return !key.empty();
}

// A name or value never reaches past its line.
std::string_view CutAtLineEnd(std::string_view s) {
  size_t cut = s.find_first_of(std::string_view("\r\n\0", 3));
  return cut == std::string_view::npos ? s : s.substr(0, cut);
}

}  // namespace

bool IniFile::Load(const std::string& path) {
  lines_.clear();
  std::string bytes;
  if (!ReadWholeFile(path, bytes, kMaxIniBytes)) return false;
  Parse(DecodeFileLines(bytes));
  return true;
}

void IniFile::Parse(std::string_view utf8Text) { lines_ = SplitLines(utf8Text); }

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  section = TrimBlanks(section);
  key = TrimBlanks(key);
  bool inSection = false;
  for (const auto& line : lines_) {
    std::string_view name, k, v;
    if (SectionName(line, name)) {
      inSection = IEqualsAscii(name, section);
    } else if (inSection && KeyLine(line, k, v) && IEqualsAscii(k, key)) {
      // Windows drops one pair of quotes around a value: "a b" reads as a b.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
      }
      return std::string(v);
    }
  }
  return std::nullopt;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  section = TrimBlanks(CutAtLineEnd(section));
  key = TrimBlanks(CutAtLineEnd(key));
  value = CutAtLineEnd(value);
  if (key.empty()) return;

  size_t sectionStart = lines_.size();  // index of the header line
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionName(lines_[i], name) && IEqualsAscii(name, section)) {
      sectionStart = i;
      break;
    }
  }
  if (sectionStart == lines_.size()) {
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::string(key) + "=" + std::string(value));
    return;
  }
  size_t lastContent = sectionStart;  // the new key goes after it, before blank lines
  for (size_t i = sectionStart + 1; i < lines_.size(); ++i) {
    std::string_view name, k, v;
    if (SectionName(lines_[i], name)) break;
    if (KeyLine(lines_[i], k, v) && IEqualsAscii(k, key)) {
      // The key keeps the letter case it has in the file.
      lines_[i] = std::string(k) + "=" + std::string(value);
      return;
    }
    if (!TrimBlanks(lines_[i]).empty()) lastContent = i;
  }
  lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(lastContent + 1),
                std::string(key) + "=" + std::string(value));
}

std::string IniFile::Text() const {
  std::string out;
  for (const auto& line : lines_) {
    out += line;
    out += "\r\n";
  }
  return out;
}

bool IniFile::Save(const std::string& path) const {
  return WriteFileAtomic(path, std::string_view(EncodeFileLines(Text())));
}

std::string GetProfileString(const std::string& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue) {
  IniFile ini;
  if (ini.Load(file)) {
    if (auto v = ini.Get(section, key)) return *v;
  }
  return std::string(defaultValue);
}

bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value) {
  IniFile ini;
  // A file that exists but cannot be read is left alone rather than replaced by one key.
  if (!ini.Load(file) && PathExists(file)) return false;
  ini.Set(section, key, value);
  return ini.Save(file);
}

}  // namespace platform
