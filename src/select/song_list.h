// The song list on screen and the juke list files it is stored in.
//
// SongList is the one list the list screens show: the juke lists, the songs of one juke list or
// the courses. A juke list file ("*.kvl" in the data folder's jukelist folder, one per scanned
// folder; a play list "*.KPL" named on the command line has the same form) is:
//
//   offset 0   "kvr_juke", 11 zero bytes, the byte 1          (20 bytes, not checked on reading)
//   offset 20  32-bit signed: index of the last record (count - 1)
//   offset 24  count ChartHeader records, field by field (counted texts, little-endian numbers)
//
// A record is 48 bytes plus its six texts, so a file of n bytes holds at most (n - 24) / 48
// records: a count above that is not believed, and the records are read as far as they are
// sound. A save is written whole beside the old file and renamed over it; when the old file was
// longer, its bytes past the new records are kept (older lists were rewritten in place, and the
// reader never looks past the records its count names).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart_model.h"

// Not "select": glibc declares ::select.
namespace songselect {

inline constexpr char kJukeListHeading[] = "kvr_juke";
inline constexpr size_t kJukeListHeaderBytes = 20;
inline constexpr size_t kJukeListCountOffset = 20;
inline constexpr size_t kJukeListRecordsOffset = 24;
// Six counted texts (2 bytes each) and nine 32-bit fields.
inline constexpr size_t kMinChartHeaderRecordBytes = 48;
// Far above any real list (10,000 songs of long paths is about 3 MB).
inline constexpr uint64_t kMaxJukeListBytes = uint64_t{256} << 20;

// --- Song list group ---------------------------------------------------------------------------
// Entries 0 .. SongListLast; SongList.size() is always SongListLast + 1.
inline std::vector<chart::ChartHeader> SongList;
inline int32_t SongListLast = -1;
inline int32_t ListCursor = 0;     // the selected entry
inline std::string ListFilePath;   // the list file loaded or saved last; empty after ClearList
// The entries' LengthMs added up as entries were added or loaded (filters and sorts keep it).
inline int64_t SongListTotalMs = 0;
// Marks of the song-select screen, one per entry (0 none, else set), kept beside the entries:
// they grow and shrink with the list, and sorting moves them with their entries.
inline std::vector<uint8_t> ListCleared;    // the chart was cleared (the score file's last byte)
inline std::vector<uint8_t> ListPlayed;     // a score file exists
inline std::vector<uint8_t> ListHasReplay;  // a replay file exists
void ResetSongList();

// Puts the three mark arrays at one slot per entry (new slots 0).
void ResizeListMarks();

// Appends one entry: the chart's header when the file exists (the header scanner fills it),
// otherwise an empty entry (texts empty, numbers 0).
void AddListEntry(const std::string& path);
// Appends the entry of a chart whose bytes were read already (the folder scan reads each file
// once).
void AddScannedEntry(std::string_view bytes, const std::string& path);
// Empties the list, the marks, the cursor, the total and ListFilePath.
void ClearList();
// Removes entry index (with its marks); nothing for -1 or an index outside the list.
void RemoveListEntry(int32_t index);

// Replaces the list by the file's records. A missing file leaves the list as it was (a warning
// box unless quiet) and returns false. A damaged file loads as far as its records are sound
// (an error box unless quiet) and returns false; ListFilePath is then still path.
bool LoadListFile(const std::string& path, bool quiet);
// Writes the list (see the form above). False when it could not be written (an error box unless
// quiet); the old file is then as it was.
bool SaveListFile(const std::string& path, bool quiet);

// The bytes of a juke list file holding entries (no old tail).
std::vector<uint8_t> EncodeJukeList(const std::vector<chart::ChartHeader>& entries);
// Reads the records of a juke list file's bytes. False when the bytes are not a sound list
// (too short, a negative or unbelievable count, a record cut short); entries then holds the
// records read before the fault.
bool DecodeJukeList(const std::vector<uint8_t>& bytes, std::vector<chart::ChartHeader>& entries);

// The start-up menu's caption while the game screen does not exist yet: "Adding...12 files of
// 10files / 00:03:25" (files found by the search, entries in the list, their total length).
void UpdateListCaption();
std::string ListCaptionText(int32_t filesFound, int32_t entries, int64_t totalMs);

}  // namespace songselect
