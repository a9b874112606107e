#include "play/score_file.h"

#include <unistd.h>

#include <limits>

#include "core/clock.h"
#include "core/log.h"
#include "core/utils.h"
#include "platform/paths.h"
#include "play/play_hooks.h"

namespace play {

namespace {

constexpr uint64_t kScoreFileReadCap = 1 << 20;  // a score file is 446 bytes; anything huge is not one

size_t FileNameStart(std::string_view path) {
  size_t cut = path.find_last_of("/\\");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

bool DefaultFolderIsReadOnly(const std::string& folder) {
  return !folder.empty() && platform::IsDirectory(folder) && ::access(folder.c_str(), W_OK) != 0;
}

bool ReadOnlyFolder(const std::string& folder) {
  return FolderIsReadOnly ? FolderIsReadOnly(folder) : DefaultFolderIsReadOnly(folder);
}

std::string FolderOf(std::string_view path) {
  size_t start = FileNameStart(path);
  if (start == 0) return ".";
  if (start == 1) return "/";
  return std::string(path.substr(0, start - 1));
}

// The file the table is read from: the ro_score copy when there is one, else the file beside
// the chart.
std::string ScoreFileToRead(const std::string& chartPath) {
  std::string path = ScoreFileName(chartPath);
  std::string copy = ReadOnlyCopyPath(path);
  if (!copy.empty() && platform::PathExists(copy)) return copy;
  return path;
}

// Renames a damaged score file to "<name>.damaged" (or ".damaged.2" and on, never over an
// earlier one). Only a regular file is moved: a folder of that name is no table of ours.
bool SetAside(const std::string& path, std::string& aside) {
  if (!platform::IsRegularFile(path)) return false;
  for (int n = 1; n <= 100; ++n) {
    std::string name = path + ".damaged" + (n == 1 ? std::string() : "." + std::to_string(n));
    if (platform::RenameNoReplace(path, name)) {
      aside = std::move(name);
      return true;
    }
    if (!platform::PathExists(name)) return false;  // the rename failed for another reason
  }
  return false;
}

}  // namespace

void WriteRankingEntry(platform::RecordWriter& w, const RankingEntry& e) {
  w.WriteFlag(e.Cleared);
  w.WriteFixedText(8, e.Name);
  w.WriteF32(e.Score);
  w.WriteF32(e.JPts);
  w.WriteF32(e.HiSpeed);
  w.WriteF32(e.PlaySpeed);
  w.WriteI16(e.MaxCombo);
  w.WriteU8(e.ClassIndex);
  w.WriteU8(e.NoteOptionBits);
  w.WriteU8(e.RandomOptionBits);
  w.WriteU8(e.ScrollOptionBits);
  w.WriteU8(e.Reserved[0]);
  w.WriteU8(e.Reserved[1]);
  for (int16_t c : e.Counts) w.WriteI16(c);
}

bool ReadRankingEntry(platform::RecordReader& r, RankingEntry& e) {
  RankingEntry v;
  r.ReadFlag(v.Cleared);
  r.ReadFixedText(8, v.Name);
  r.ReadF32(v.Score);
  r.ReadF32(v.JPts);
  r.ReadF32(v.HiSpeed);
  r.ReadF32(v.PlaySpeed);
  r.ReadI16(v.MaxCombo);
  r.ReadU8(v.ClassIndex);
  r.ReadU8(v.NoteOptionBits);
  r.ReadU8(v.RandomOptionBits);
  r.ReadU8(v.ScrollOptionBits);
  r.ReadU8(v.Reserved[0]);
  r.ReadU8(v.Reserved[1]);
  for (int16_t& c : v.Counts) r.ReadI16(c);
  if (r.Failed()) return false;
  e = std::move(v);
  return true;
}

void ResetScoreTable() { ScoreTable = {}; }

std::vector<uint8_t> EncodeScoreFile(const ScoreFileData& data) {
  platform::RecordWriter w;
  w.WriteI32(data.PlayCount);
  for (const RankingEntry& e : data.Table) WriteRankingEntry(w, e);
  w.WriteFlag(data.ChartCleared);
  return std::move(w.Bytes());
}

std::optional<ScoreFileData> DecodeScoreFile(std::span<const uint8_t> bytes) {
  if (bytes.size() < kScoreFileBytes) return std::nullopt;
  platform::RecordReader r(bytes);
  ScoreFileData d;
  r.ReadI32(d.PlayCount);
  for (RankingEntry& e : d.Table) ReadRankingEntry(r, e);
  r.ReadFlag(d.ChartCleared);
  if (r.Failed()) return std::nullopt;
  return d;
}

void NormaliseLoadedTable(RankingTableArray& table) {
  for (RankingEntry& e : table) {
    if (e.ClassIndex == 0 && e.Score == 0 && e.JPts == 0) {
      e.ClassIndex = kLowestClass;
      e.Name = std::string(kEmptyPlaceName);
    }
    if (e.ClassIndex > kLowestClass) e.ClassIndex = kLowestClass;
  }
}

std::string ReplaceExtension(std::string_view path, std::string_view ext) {
  size_t nameStart = FileNameStart(path);
  size_t dot = path.find_last_of('.');
  std::string out;
  if (dot == std::string_view::npos || dot < nameStart) {
    out.assign(path);
    out += '.';
  } else {
    out.assign(path.substr(0, dot + 1));
  }
  out += ext;
  return out;
}

std::string ScoreFileName(std::string_view chartPath) { return ReplaceExtension(chartPath, "ksd"); }

std::string ReadOnlyCopyPath(std::string_view fileBesideChart) {
  size_t nameStart = FileNameStart(fileBesideChart);
  std::string_view name = fileBesideChart.substr(nameStart);
  std::string_view folderPart =
      nameStart == 0 ? std::string_view() : fileBesideChart.substr(0, nameStart - 1);
  std::string_view folderName = folderPart.substr(FileNameStart(folderPart));
  if (!platform::IsSafeComponent(folderName) || !platform::IsSafeComponent(name)) return {};
  return core::DataPath() + "/ro_score/" + std::string(folderName) + "/" + std::string(name);
}

void LoadScoreFileFor(const std::string& chartPath) {
  ResetScoreTable();
  if (chartPath.empty()) return;
  const std::string path = ScoreFileToRead(chartPath);
  if (platform::PathExists(path)) {
    std::vector<uint8_t> bytes;
    std::optional<ScoreFileData> data;
    if (platform::ReadWholeFile(path, bytes, kScoreFileReadCap)) data = DecodeScoreFile(bytes);
    if (data) {
      ScoreTable.PlayCount = data->PlayCount;
      ScoreTable.RankingTable = std::move(data->Table);
      ScoreTable.ChartCleared = data->ChartCleared;
    } else {
      ScoreTable.ScoreFileDamaged = true;
      core::WriteLog("- score file unreadable: " + path);
    }
  }
  NormaliseLoadedTable(ScoreTable.RankingTable);
}

bool SaveScoreFileFor(const std::string& chartPath) {
  if (ScoreTable.PlayCount < std::numeric_limits<int32_t>::max()) ScoreTable.PlayCount += 1;
  if (chartPath.empty()) return false;
  if (ScoreTable.ScoreFileDamaged) {
    // The damaged file is kept under a name that says so, once, and a fresh table is written
    // in its place; otherwise no later play of the chart would ever be recorded.
    const std::string damaged = ScoreFileToRead(chartPath);
    std::string aside;
    if (platform::PathExists(damaged) && !SetAside(damaged, aside)) {
      core::WriteLog("- damaged score file cannot be set aside, not written over: " + damaged);
      return false;
    }
    ScoreTable.ScoreFileDamaged = false;
    if (!aside.empty()) core::WriteLog("- damaged score file set aside as " + aside);
  }
  std::string path = ScoreFileName(chartPath);
  std::string copy = ReadOnlyCopyPath(path);
  // Once a copy exists the reader prefers it, so keep writing there even if the chart's folder
  // has become writable again; otherwise later plays would be read from a stale copy.
  bool useCopy = !copy.empty() && platform::PathExists(copy);
  if (useCopy || ReadOnlyFolder(FolderOf(chartPath))) {
    path = copy;
    if (path.empty()) return false;
    core::MakeDirTree(FolderOf(path));
    if (!platform::IsDirectory(FolderOf(path))) return false;
  }
  ScoreFileData data{ScoreTable.PlayCount, ScoreTable.RankingTable, ScoreTable.ChartCleared};
  std::vector<uint8_t> bytes = EncodeScoreFile(data);
  // Not shortened first: a longer file keeps its tail, as every writer of this format did.
  return platform::WriteFileAtomic(path, bytes, platform::OldTail::kKeep);
}

void LoadScoreFile() { LoadScoreFileFor(Hooks.SelectedChartPath ? Hooks.SelectedChartPath() : std::string()); }

void SaveScoreFile() { SaveScoreFileFor(Hooks.SelectedChartPath ? Hooks.SelectedChartPath() : std::string()); }

}  // namespace play
