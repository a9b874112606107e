// Sorting the song list by play level, genre, title or artist (numeric-pad keys 1 to 4).
//
// All four are one in-place quicksort: median-of-three pivot value, a partition whose scans both
// stop on keys equal to the pivot, an explicit stack of ranges with the left part taken next.
// It is not stable, and where entries with equal keys end up is part of the behaviour (three
// equal keys at 0, 1, 2 end as 2, 1, 0), so this procedure is kept exactly. It runs on a
// permutation of indices over keys computed once per entry; the entries and their marks are then
// moved together. ListCursor and SongListTotalMs are not touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace songselect {

void SortListByLevel();
void SortListByGenre();
void SortListByTitle();
void SortListByArtist();

// The text order of the sorts: letter case and character width ignored, hiragana as katakana,
// then code-point order. Returns the folded key that compares in that order.
std::string TextSortKey(std::string_view text);

// The sort's procedure on keys: the order in which the entries end up (result[k] is the old
// index of the entry that ends at k).
std::vector<int32_t> QuickSortOrder(const std::vector<int32_t>& keys);
std::vector<int32_t> QuickSortOrder(const std::vector<std::string>& keys);

}  // namespace songselect
