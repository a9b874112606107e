// Per-chart score files: the ten-place ranking, the play count and the cleared mark.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/records.h"

namespace play {

// One place of a ranking; also the result record of a replay file. 44 bytes in files.
struct RankingEntry {
  bool Cleared = false;
  std::string Name;  // as stored: up to 8 CP932 bytes, blank-padded
  float Score = 0;
  float JPts = 0;
  float HiSpeed = 0;  // -1 combo-linked, 0 random, else the hi-speed
  float PlaySpeed = 0;
  int16_t MaxCombo = 0;
  uint8_t ClassIndex = 0;
  uint8_t NoteOptionBits = 0;    // 1 Hidden, 2 Sudden, 4 Stealth
  uint8_t RandomOptionBits = 0;  // 1 RANDOM, 2 EXRANDOM
  uint8_t ScrollOptionBits = 0;  // 1 Accel, 2 Vexa, 4 PRESSURE
  std::array<uint8_t, 2> Reserved{};
  std::array<int16_t, 5> Counts{};  // PERFECT, GREAT, GOOD, BAD, POOR

  bool operator==(const RankingEntry&) const = default;
};

inline constexpr size_t kRankingEntryBytes = 44;
inline constexpr int kRankingPlaces = 10;
inline constexpr size_t kScoreFileBytes = 446;  // count 4 + 10 x 44 + cleared 2
inline constexpr uint8_t kLowestClass = 6;      // E
inline constexpr std::string_view kEmptyPlaceName = "--------";

void WriteRankingEntry(platform::RecordWriter& w, const RankingEntry& e);
bool ReadRankingEntry(platform::RecordReader& r, RankingEntry& e);

using RankingTableArray = std::array<RankingEntry, kRankingPlaces>;

// The score table of the selected chart.
struct ScoreTableState {
  RankingTableArray RankingTable{};
  int32_t PlayCount = 0;
  bool ChartCleared = false;
  // The score file was there but could not be read whole. The next save sets it aside as
  // "<name>.damaged" and writes a fresh table.
  bool ScoreFileDamaged = false;
};
inline ScoreTableState ScoreTable{};
void ResetScoreTable();

struct ScoreFileData {
  int32_t PlayCount = 0;
  RankingTableArray Table{};
  bool ChartCleared = false;
};

std::vector<uint8_t> EncodeScoreFile(const ScoreFileData& data);
// nullopt for a file shorter than 446 bytes; bytes past 446 are ignored.
std::optional<ScoreFileData> DecodeScoreFile(std::span<const uint8_t> bytes);

// The empty places of a table show the lowest class and the dashes; a class index out of the
// class table (a damaged or foreign file) is clamped to the lowest class.
void NormaliseLoadedTable(RankingTableArray& table);

// Replaces the extension of the file-name part of path by ext, or appends "." + ext when the
// file-name part has none; a dot in a folder name is never taken for the extension.
// "/m/v1.0/song.bms" -> "/m/v1.0/song.ksd", "/m/v1.0/song" -> "/m/v1.0/song.ksd".
std::string ReplaceExtension(std::string_view path, std::string_view ext);

// "song.bms" -> "song.ksd" beside the chart.
std::string ScoreFileName(std::string_view chartPath);

// Where the copy of a file that belongs beside the chart lives when the chart's folder is
// read-only: <data folder>/ro_score/<name of the chart's folder>/<file name>. Empty when the
// folder name cannot be one path component (a chart in the root folder).
// "/songs/Foo/bar.ksd" -> "<data>/ro_score/Foo/bar.ksd".
std::string ReadOnlyCopyPath(std::string_view fileBesideChart);

// The chart's folder cannot be written (the read-only attribute of the original). It stands for
// the file system, not for a layer above: tests set it, since access() lets root write
// anywhere. Default: access(W_OK).
inline std::function<bool(const std::string& folder)> FolderIsReadOnly;

// Reads the score file of the given chart (the ro_score copy when there is one).
void LoadScoreFileFor(const std::string& chartPath);
// Counts the play and writes the table, under ro_score for a read-only chart folder. A damaged
// file is first renamed "<name>.damaged" (".damaged.2" and on when that exists), once.
// False when nothing was written (no path, a damaged file that cannot be moved, a write error).
bool SaveScoreFileFor(const std::string& chartPath);

// The same for the chart of Hooks.SelectedChartPath (the selected song-list entry).
void LoadScoreFile();
void SaveScoreFile();

}  // namespace play
