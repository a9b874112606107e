// INI ("private profile") files with Windows semantics: sections and keys without regard to
// letter case, values updated in place, other lines kept, CR LF written, each line in the stored
// form of text (platform/text.h: CP932 where it holds the line, else UTF-8).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniFile {
 public:
  // Reads and decodes the file (any line ends). False when it cannot be read; the object is
  // then empty.
  bool Load(const std::string& path);
  void Parse(std::string_view utf8Text);

  // The value of key in section, trimmed of blanks as Windows does; nullopt when missing.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the value in place, or appends the key to its section, or appends the section.
  // A value holding CR or LF is cut at the first one (it would inject lines into the file).
  void Set(std::string_view section, std::string_view key, std::string_view value);

  std::string Text() const;  // UTF-8, CR LF line ends
  // Written whole through a temporary file and a rename.
  bool Save(const std::string& path) const;

 private:
  std::vector<std::string> lines_;
};

// GetPrivateProfileString / WritePrivateProfileString in one call each.
std::string GetProfileString(const std::string& file, std::string_view section,
                             std::string_view key, std::string_view defaultValue);
bool WriteProfileString(const std::string& file, std::string_view section, std::string_view key,
                        std::string_view value);

}  // namespace platform
