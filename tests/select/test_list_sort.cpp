#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "select/list_sort.h"
#include "select/lists_fixture.h"
#include "select/song_list.h"

namespace {

using chart::ChartHeader;
using namespace songselect;

// The procedure as its text gives it, on whole records: the reference the index form must match.
template <typename Key>
std::vector<int32_t> ReferenceOrder(std::vector<Key> keys) {
  std::vector<int32_t> ids(keys.size());
  for (size_t i = 0; i < ids.size(); ++i) ids[i] = static_cast<int32_t>(i);
  std::vector<std::pair<int32_t, int32_t>> stack{{0, static_cast<int32_t>(keys.size()) - 1}};
  while (!stack.empty()) {
    auto [lo, hi] = stack.back();
    stack.pop_back();
    if (lo >= hi) continue;
    const int32_t mid = (lo + hi) / 2;
    Key p = keys[mid], a = keys[lo];
    if (p < a) std::swap(p, a);
    if (p > keys[hi]) {
      p = keys[hi];
      if (p < a) p = a;
    }
    int32_t i = lo - 1, j = hi + 1;
    for (;;) {
      do ++i; while (keys[i] < p);
      do --j; while (keys[j] > p);
      if (i >= j) break;
      std::swap(keys[i], keys[j]);
      std::swap(ids[i], ids[j]);
    }
    stack.push_back({j + 1, hi});
    stack.push_back({lo, i - 1});
  }
  return ids;
}

class ListSortTest : public liststest::ListsTest {
 protected:
  void Put(const std::vector<ChartHeader>& entries) {
    SongList = entries;
    SongListLast = static_cast<int32_t>(entries.size()) - 1;
    ResizeListMarks();
  }
  static ChartHeader Entry(int32_t level, std::string title, std::string genre = "", std::string artist = "") {
    ChartHeader h;
    h.PlayLevel = level;
    h.Title = std::move(title);
    h.Genre = std::move(genre);
    h.Artist = std::move(artist);
    h.FilePath = "/" + h.Title;
    return h;
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& e : SongList) out.push_back(e.FilePath);
    return out;
  }
};

// Three equal keys: the procedure exchanges entries 0 and 2.
TEST_F(ListSortTest, EqualKeysMoveAsTheProcedureMovesThem) {
  EXPECT_EQ(QuickSortOrder(std::vector<int32_t>{5, 5, 5}), (std::vector<int32_t>{2, 1, 0}));
  Put({Entry(1, "a"), Entry(1, "b"), Entry(1, "c")});
  SortListByLevel();
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/c", "/b", "/a"}));
}

// The index form gives the procedure's arrangement on lists with every kind of order.
TEST_F(ListSortTest, MatchesTheProcedureOnRecords) {
  std::mt19937 random(7);
  std::vector<std::vector<int32_t>> lists = {{}, {1}, {2, 1}, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}, {3, 1, 3, 1, 3}};
  for (int n : {10, 100, 1000}) {
    std::vector<int32_t> keys(static_cast<size_t>(n));
    for (auto& k : keys) k = static_cast<int32_t>(random() % 13);  // many equal levels
    lists.push_back(keys);
    for (auto& k : keys) k = static_cast<int32_t>(random());
    lists.push_back(keys);
  }
  for (const auto& keys : lists) {
    SCOPED_TRACE(keys.size());
    const std::vector<int32_t> order = QuickSortOrder(keys);
    EXPECT_EQ(order, ReferenceOrder(keys));
    std::vector<int32_t> sorted;
    for (int32_t i : order) sorted.push_back(keys[static_cast<size_t>(i)]);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
  }
}

// Each key sorts ascending, and the marks travel with their entries; the cursor stays on its
// index and the total is not touched.
TEST_F(ListSortTest, EachKeyWithMarksKept) {
  struct Row {
    const char* what;
    void (*sort)();
    std::vector<std::string> paths;
  };
  const Row rows[] = {
      {"level", SortListByLevel, {"/beta", "/Alpha", "/gamma"}},
      {"title", SortListByTitle, {"/Alpha", "/beta", "/gamma"}},
      {"genre", SortListByGenre, {"/gamma", "/beta", "/Alpha"}},
      {"artist", SortListByArtist, {"/beta", "/gamma", "/Alpha"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    Put({Entry(9, "gamma", "Ambient", "m"), Entry(3, "beta", "Trance", "a"), Entry(5, "Alpha", "Z", "z")});
    // Marks named after the entry they belong to.
    ListCleared = {'g', 'b', 'A'};
    ListPlayed = {1, 2, 3};
    ListHasReplay = {0, 1, 0};
    ListCursor = 1;
    SongListTotalMs = 42;
    row.sort();
    ASSERT_EQ(Paths(), row.paths);
    for (size_t i = 0; i < SongList.size(); ++i) {
      EXPECT_EQ(ListCleared[i], static_cast<uint8_t>(SongList[i].Title[0]));
      EXPECT_EQ(ListPlayed[i], SongList[i].Title == "gamma" ? 1 : SongList[i].Title == "beta" ? 2 : 3);
      EXPECT_EQ(ListHasReplay[i], SongList[i].Title == "beta" ? 1 : 0);
    }
    EXPECT_EQ(ListCursor, 1);
    EXPECT_EQ(SongListTotalMs, 42);
  }
}

TEST(TextSortKey, CaseAndWidthIgnored) {
  EXPECT_EQ(TextSortKey("Title"), TextSortKey("TITLE"));
  EXPECT_EQ(TextSortKey("ＴＩＴＬＥ"), TextSortKey("title"));
  EXPECT_EQ(TextSortKey("ひかり"), TextSortKey("ヒカリ"));
  EXPECT_LT(TextSortKey("apple"), TextSortKey("Banana"));
  EXPECT_LT(TextSortKey(""), TextSortKey("a"));
  EXPECT_LT(TextSortKey("z"), TextSortKey("曲"));
}

// A title in lower case and the same title in upper case are equal keys: they stay where the
// procedure leaves equal keys; an empty or one-entry list is left alone.
TEST_F(ListSortTest, SameTitleInOtherCaseIsEqualAndSmallListsStay) {
  Put({Entry(1, "SONG"), Entry(2, "song"), Entry(3, "Song")});
  SortListByTitle();
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/Song", "/song", "/SONG"}));
  Put({});
  SortListByTitle();
  EXPECT_EQ(SongListLast, -1);
  Put({Entry(1, "only")});
  SortListByLevel();
  EXPECT_EQ(Paths(), (std::vector<std::string>{"/only"}));
}

// The course list's new-course entry (level 0, no genre) moves like any other entry.
TEST_F(ListSortTest, NewCourseEntryMovesLikeAnyOther) {
  Put({Entry(0, "[MAKE NEW COURSE]"), Entry(5, "hard", "X"), Entry(0, "easy", "A")});
  SortListByGenre();
  EXPECT_EQ(SongList[2].Title, "hard");
  SortListByLevel();
  EXPECT_EQ(SongList[2].Title, "hard");
}

}  // namespace
