#include "select/list_discovery.h"

#include "core/clock.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/records.h"
#include "platform/text.h"
#include "select/course_file.h"
#include "select/song_list.h"

namespace songselect {

namespace {

// A skin file is a page of text; anything larger is not one.
constexpr uint64_t kMaxSkinFileBytes = uint64_t{16} << 20;

void StartSearch(const std::string& folder, const char* pattern, bool recurse) {
  core::FileList.clear();
  core::FileListCount = 0;
  core::SearchFiles(folder, pattern, recurse);
}

// The file name without its folder and without the text from its last ".".
std::string ListTitleOf(const std::string& path) {
  std::string name = core::GetFileNamePart(path);
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

bool HasPrefix(std::string_view line, std::string_view prefix) {
  return line.substr(0, prefix.size()) == prefix;
}

// The text from character position pos (1-based) on.
std::string_view FromCharacter(std::string_view text, size_t pos) {
  const size_t skip = platform::Utf8Left(text, pos - 1).size();
  return skip < text.size() ? text.substr(skip) : std::string_view{};
}

}  // namespace

bool SkinListEntry::StyleFlag(int32_t mode) const {
  switch (mode) {
    case 0: return AllStyles;
    case 1: return Style1P;
    case 2: return Style2P;
    case 3: return StyleDP;
    default: return false;
  }
}

void ResetListDiscovery() {
  JukeLists.clear();
  JukeListsLast = -1;
  CourseLists.clear();
  CourseListsLast = -1;
  kvbAvailSkins.clear();
}

void UpdateJukeList() {
  core::WriteLog("[UpdateJukeList]", 1);
  ClearList();
  StartSearch(core::DataPath() + "/jukelist", "*.kvl", true);
  const std::vector<std::string> files = core::FileList;
  for (const std::string& file : files) {
    AddListEntry(file);
    chart::ChartHeader& entry = SongList.back();
    entry.Title = ListTitleOf(file);
    entry.FilePath = file;
    entry.PlayLevel = 0;
  }
  JukeListsLast = SongListLast;
  JukeLists = SongList;
  core::WriteLog(std::to_string(JukeListsLast + 1) + " juke(s) has detected.", -1);
}

void UpdateCourseList() {
  core::WriteLog("[UpdateCourseList]", 1);
  ClearList();
  StartSearch(core::DataPath() + "/courselist", "*.kcl", true);
  AddListEntry("");
  SongList.back().Title = kNewCourseTitle;
  SongList.back().PlayLevel = 0;
  const std::vector<std::string> files = core::FileList;
  for (const std::string& file : files) {
    AddListEntry(file);
    // Reads the header only; a file of the old form is converted on the way.
    CourseLoad(file, true);
    chart::ChartHeader& entry = SongList.back();
    entry.Title = ListTitleOf(file);
    entry.FilePath = file;
    entry.PlayLevel = Course.Stars;
    entry.LengthMs = Course.TotalMs;
  }
  CourseListsLast = SongListLast;
  CourseLists = SongList;
  core::WriteLog(std::to_string(SongListLast) + " course(s) has detected.", -1);
  Course.SongCount = 0;
  CourseSongs.clear();
}

SkinListEntry ReadSkinListEntry(const std::string& path) {
  SkinListEntry skin;
  skin.FileName = path;
  std::string bytes;
  if (platform::ReadWholeFile(path, bytes, kMaxSkinFileBytes)) {
    for (const std::string& raw : platform::SplitLines(platform::DecodeFileLines(bytes))) {
      std::string_view cut = raw;
      if (const size_t comment = cut.find("//"); comment != std::string_view::npos)
        cut = cut.substr(0, comment);
      const std::string line = platform::ToUpperAscii(platform::TrimBlanks(cut));
      if (HasPrefix(line, "#SKINSTYLE")) {
        // "#SKINSTYLE 1P DP": the modes named from the 12th character on; lines add up.
        const std::string_view modes = FromCharacter(line, 12);
        bool any = false;
        if (modes.find("1P") != std::string_view::npos) skin.Style1P = any = true;
        if (modes.find("2P") != std::string_view::npos) skin.Style2P = any = true;
        if (modes.find("DP") != std::string_view::npos) skin.StyleDP = any = true;
        if (any) skin.AllStyles = false;
      } else if (HasPrefix(line, "#TITLE")) {
        skin.Title = std::string(platform::TrimBlanks(FromCharacter(line, 8)));
      }
    }
  }
  if (skin.Title.empty()) skin.Title = "(" + core::GetFileNamePart(path) + ")";
  return skin;
}

void UpdateSkinList() {
  core::WriteLog("[UpdateSkinList]", 1);
  StartSearch(core::DataPath(), "*.brd", false);
  kvbAvailSkins.clear();
  for (const std::string& file : core::FileList) kvbAvailSkins.push_back(ReadSkinListEntry(file));
  core::WriteLog(std::to_string(core::FileListCount) + " kvbAvailSkins(s) has detected.", -1);
}

}  // namespace songselect
