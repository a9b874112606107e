// A first start finds the demo songs: the generated search-path list names the data folder's
// demo folder, and scanning it finds every demo chart.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/clock.h"
#include "platform/records.h"
#include "platform/text.h"
#include "select/folder_scan.h"
#include "select/select_hooks.h"
#include "select/song_list.h"

namespace {

TEST(DemoSearchPath, TheGeneratedListFindsTheDemoSongs) {
  const std::string data = KVR_DATA_DIR;
  core::AppPath = data.substr(0, data.rfind('/'));
  std::string list;
  ASSERT_TRUE(platform::ReadWholeFile(data + "/kvr_searchdir.txt", list));
  int folders = 0;
  for (const std::string& line : platform::SplitLines(list)) {
    const std::string folder = songselect::SearchLineFolder(line);
    if (folder.empty()) continue;
    ++folders;
    EXPECT_EQ(folder, data + "/demo");
    EXPECT_EQ(songselect::JukeListFileName(folder), "demo.kvl");
    EXPECT_EQ(songselect::AddFolderToList(folder), 5);
  }
  EXPECT_EQ(folders, 1);
  // The header scanner reads each one's title.
  std::set<std::string> titles;
  for (const auto& h : songselect::SongList) titles.insert(h.Title);
  EXPECT_EQ(titles, (std::set<std::string>{"First Light", "Five Keys Home", "Twin Horizons", "Long Tones",
                                           "Shifting Gears"}));
  songselect::ResetAll();
  core::AppPath.clear();
}

}  // namespace
