/*
 * Keeps the on-screen song list and converts it to and from juke list files. The entries,
 * SongListLast, the three mark arrays and the running total are shared state that must change
 * together, so the functions that alter the list resize the marks, adjust the total and then
 * refresh the menu caption. Loading reads the file's bytes, decodes them into a separate vector
 * and then puts that in place of the list; saving encodes the entries alone, so marks are not
 * stored.
 */
#include "select/song_list.h"

#include <algorithm>
#include <cstdio>

#include "core/utils.h"
#include "media/screen.h"
#include "platform/message_box.h"
#include "platform/records.h"
#include "select/header_scan.h"
#include "select/select_hooks.h"

namespace songselect {

namespace {

// An entry for a file that is not there: every text empty, every number 0.
chart::ChartHeader EmptyEntry() {
  // These four fields are zeroed explicitly, so the result does not depend on the defaults
  // ChartHeader gives them.
  chart::ChartHeader entry;
  entry.Bpm = 0;
  entry.Player = 0;
  entry.PlayLevel = 0;
  entry.Rank = 0;
  return entry;
}

int64_t TotalLengthMs(const std::vector<chart::ChartHeader>& entries) {
  int64_t total = 0;
  for (const auto& entry : entries) total += entry.LengthMs;
  return total;
}

// Changes the index and the vector together: last = -1 gives an empty list, last = 4 gives five
// entries. Marks are left to the caller.
void SetLast(int32_t last) {
  SongListLast = last;
  SongList.resize(static_cast<size_t>(last + 1));
}

}  // namespace

// Unlike ClearList, this leaves the menu caption alone.
void ResetSongList() {
  SongList.clear();
  SongListLast = -1;
  ListCursor = 0;
  ListFilePath.clear();
  SongListTotalMs = 0;
  ListCleared.clear();
  ListPlayed.clear();
  ListHasReplay.clear();
}

// Slots that remain keep their values, because only the tail grows or shrinks. The clamp keeps a
// negative count from turning into a huge size_t.
void ResizeListMarks() {
  const size_t n = static_cast<size_t>(std::max(SongListLast + 1, 0));
  ListCleared.resize(n, 0);
  ListPlayed.resize(n, 0);
  ListHasReplay.resize(n, 0);
}

// The slot must exist before the scan, which is told where to write by index. A missing file adds
// 0 to the total.
void AddListEntry(const std::string& path) {
  SetLast(SongListLast + 1);
  ResizeListMarks();
  chart::ChartHeader& entry = SongList.back() = EmptyEntry();
  if (core::FileExists(path)) ScanBMSHeader(path, SongListLast);
  SongListTotalMs += entry.LengthMs;
  UpdateListCaption();
}

void AddScannedEntry(std::string_view bytes, const std::string& path) {
  SetLast(SongListLast + 1);
  ResizeListMarks();
  chart::ChartHeader& entry = SongList.back() = EmptyEntry();
  ScanChartHeader(bytes, path, entry);
  SongListTotalMs += entry.LengthMs;
  UpdateListCaption();
}

void ClearList() {
  SetLast(-1);
  SongListTotalMs = 0;
  ListCursor = 0;
  ListFilePath.clear();
  ResizeListMarks();
  UpdateListCaption();
}

void RemoveListEntry(int32_t index) {
  if (index < 0 || index > SongListLast) return;
  const auto at = static_cast<size_t>(index);
  // The length has to be subtracted while the entry still exists.
  SongListTotalMs -= SongList[at].LengthMs;
  SongList.erase(SongList.begin() + static_cast<std::ptrdiff_t>(at));
  --SongListLast;
  // The marks of the later entries move down with them.
  for (auto* marks : {&ListCleared, &ListPlayed, &ListHasReplay}) {
    // Erasing in the middle keeps marks beside their entries; a resize alone would drop the last
    // mark instead. The test covers an array shorter than the list.
    if (at < marks->size()) marks->erase(marks->begin() + static_cast<std::ptrdiff_t>(at));
  }
  ResizeListMarks();
  UpdateListCaption();
}

std::vector<uint8_t> EncodeJukeList(const std::vector<chart::ChartHeader>& entries) {
  platform::RecordWriter writer;
  for (char c : std::string_view(kJukeListHeading)) writer.WriteU8(static_cast<uint8_t>(c));
  while (writer.Size() < kJukeListHeaderBytes - 1) writer.WriteU8(0);
  // The zeros stop at offset 18, so this byte is offset 19 and the count starts at 20.
  writer.WriteU8(1);
  // An empty list is written as -1, which DecodeJukeList accepts as zero records.
  writer.WriteI32(static_cast<int32_t>(entries.size()) - 1);
  for (const auto& entry : entries) chart::WriteChartHeader(writer, entry);
  return std::move(writer.Bytes());
}

bool DecodeJukeList(const std::vector<uint8_t>& bytes, std::vector<chart::ChartHeader>& entries) {
  entries.clear();
  platform::RecordReader reader(bytes);
  int32_t last = -1;
  if (!reader.Skip(kJukeListCountOffset) || !reader.ReadI32(last)) return false;
  if (last < -1) return false;
  // Each record takes at least 48 bytes, so a count the bytes cannot hold is not believed:
  // nothing is allocated for it, and the records are read until they run out.
  const uint64_t wanted = static_cast<uint64_t>(int64_t{last} + 1);
  // With 120 bytes left and a count of 1000, room is 120 / 48 = 2, so space for two records is
  // reserved.
  const uint64_t room = reader.Remaining() / kMinChartHeaderRecordBytes;
  entries.reserve(static_cast<size_t>(std::min(wanted, room)));
  for (uint64_t i = 0; i < wanted; ++i) {
    chart::ChartHeader entry;
    if (!chart::ReadChartHeader(reader, entry)) return false;
    entries.push_back(std::move(entry));
  }
  return true;
}

bool LoadListFile(const std::string& path, bool quiet) {
  if (!core::FileExists(path)) {
    if (!quiet) {
      platform::ShowMessageBox("listfile " + path + "is not exist.", "error",
                               platform::MessageBoxKind::kWarning);
    }
    return false;
  }
  // Comes after the existence check, so a missing file cannot empty the current list. It also
  // drops the old marks, so the resize below yields only zeros.
  ClearList();
  std::vector<uint8_t> bytes;
  std::vector<chart::ChartHeader> entries;
  // If the read fails, decoding is skipped and entries stays empty, leaving an empty list.
  const bool ok = platform::ReadWholeFile(path, bytes, kMaxJukeListBytes) && DecodeJukeList(bytes, entries);
  // A damaged list keeps the records read before the fault.
  SongList = std::move(entries);
  SongListLast = static_cast<int32_t>(SongList.size()) - 1;
  ResizeListMarks();
  SongListTotalMs = TotalLengthMs(SongList);
  if (!ok && !quiet) {
    platform::ShowMessageBox("an error occured in list loading process!", "error",
                             platform::MessageBoxKind::kError);
  }
  ListFilePath = path;
  UpdateListCaption();
  return ok;
}

bool SaveListFile(const std::string& path, bool quiet) {
  const std::vector<uint8_t> bytes = EncodeJukeList(SongList);
  const bool ok = platform::WriteFileAtomic(path, bytes, platform::OldTail::kKeep);
  if (!ok && !quiet) {
    platform::ShowMessageBox("an error occured in list saving process!", "error",
                             platform::MessageBoxKind::kError);
  }
  // The path is recorded even when the write failed.
  ListFilePath = path;
  UpdateListCaption();
  return ok;
}

std::string ListCaptionText(int32_t filesFound, int32_t entries, int64_t totalMs) {
  // Part seconds are dropped: 205999 ms gives 205 s, shown as 00:03:25. Hours do not wrap at 24
  // and may take more than two digits.
  const int64_t s = totalMs / 1000;
  char clock[64];
  std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>((s % 3600) / 60), static_cast<long long>(s % 60));
  return "Adding..." + std::to_string(filesFound) + " files of " + std::to_string(entries) +
         "files / " + clock;
}

void UpdateListCaption() {
  // Only the start-up menu shows it, before the game screen exists.
  if (media::ddsBack || !Hooks.SetMenuCaption) return;
  Hooks.SetMenuCaption(ListCaptionText(core::FileListCount, SongListLast + 1, SongListTotalMs));
}

}  // namespace songselect
