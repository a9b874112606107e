#include "select/list_sort.h"

#include <type_traits>
#include <utility>

#include "platform/text.h"
#include "select/song_list.h"

namespace songselect {

namespace {

// The character a text compares as: full-width ASCII as ASCII, upper case as lower case, the
// ideographic space as a space, hiragana as katakana ("Ａ", "a" and "A" compare equal).
char32_t FoldForSort(char32_t cp) {
  if (cp >= 0xFF01 && cp <= 0xFF5E) cp -= 0xFEE0;
  if (cp == 0x3000) cp = ' ';
  if (cp >= 'A' && cp <= 'Z') cp += 'a' - 'A';
  if (cp >= 0x3041 && cp <= 0x3096) cp += 0x60;
  return cp;
}

// The sort's procedure on an index permutation. Exchanging indices instead of records gives the
// same arrangement; key(i) is keys[order[i]].
template <typename Key>
std::vector<int32_t> SortOrder(const std::vector<Key>& keys) {
  const auto n = static_cast<int32_t>(keys.size());
  std::vector<int32_t> order(keys.size());
  for (int32_t i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
  auto key = [&](int32_t i) -> const Key& { return keys[static_cast<size_t>(order[static_cast<size_t>(i)])]; };

  std::vector<std::pair<int32_t, int32_t>> stack;
  stack.reserve(64);
  stack.emplace_back(0, n - 1);
  while (!stack.empty()) {
    const auto [lo, hi] = stack.back();
    stack.pop_back();
    if (lo >= hi) continue;
    // The pivot is a copy of the median of the keys at lo, mid and hi.
    const int32_t mid = lo + (hi - lo) / 2;
    Key p = key(mid);
    Key a = key(lo);
    if (p < a) std::swap(p, a);
    if (p > key(hi)) {
      p = key(hi);
      if (p < a) p = a;
    }
    int32_t i = lo - 1;
    int32_t j = hi + 1;
    for (;;) {
      // The median is a key of the range, so both scans stop inside it; the bounds only guard.
      do ++i; while (i < hi && key(i) < p);
      do --j; while (j > lo && key(j) > p);
      if (i >= j) break;
      std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
    }
    stack.emplace_back(j + 1, hi);
    stack.emplace_back(lo, i - 1);
  }
  return order;
}

void ApplyOrder(const std::vector<int32_t>& order) {
  auto permute = [&](auto& items) {
    if (items.size() < order.size()) return;
    std::remove_reference_t<decltype(items)> moved;
    moved.reserve(items.size());
    for (int32_t from : order) moved.push_back(std::move(items[static_cast<size_t>(from)]));
    for (size_t k = order.size(); k < items.size(); ++k) moved.push_back(std::move(items[k]));
    items = std::move(moved);
  };
  permute(SongList);
  ResizeListMarks();
  permute(ListCleared);
  permute(ListPlayed);
  permute(ListHasReplay);
}

template <typename KeyOf>
void SortListBy(KeyOf keyOf) {
  if (SongListLast < 1) return;
  using Key = std::decay_t<decltype(keyOf(SongList.front()))>;
  std::vector<Key> keys;
  keys.reserve(SongList.size());
  for (const auto& entry : SongList) keys.push_back(keyOf(entry));
  ApplyOrder(SortOrder(keys));
}

}  // namespace

std::string TextSortKey(std::string_view text) {
  std::string key;
  key.reserve(text.size());
  for (size_t i = 0; i < text.size();) platform::AppendUtf8(key, FoldForSort(platform::NextCodePoint(text, i)));
  return key;
}

std::vector<int32_t> QuickSortOrder(const std::vector<int32_t>& keys) { return SortOrder(keys); }
std::vector<int32_t> QuickSortOrder(const std::vector<std::string>& keys) { return SortOrder(keys); }

void SortListByLevel() {
  SortListBy([](const chart::ChartHeader& e) { return e.PlayLevel; });
}
void SortListByGenre() {
  SortListBy([](const chart::ChartHeader& e) { return TextSortKey(e.Genre); });
}
void SortListByTitle() {
  SortListBy([](const chart::ChartHeader& e) { return TextSortKey(e.Title); });
}
void SortListByArtist() {
  SortListBy([](const chart::ChartHeader& e) { return TextSortKey(e.Artist); });
}

}  // namespace songselect
