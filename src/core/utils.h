// Small shared routines: path and file tests, the recursive file search, the folder browser and
// caption hooks, naming helpers and integer clamps.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// Path and file tests. Paths are native ("/"); a "\" in a text read from a file is taken as a
// separator too (it is turned into "/" first).
bool FileExists(const std::string& path);    // a regular file whose length can be read
bool FileExistsEx(const std::string& path);  // a listing of path finds a normal, visible file
std::string GetPathPart(std::string_view path);      // up to and including the last "/"
std::string GetFileNamePart(std::string_view path);  // after the last "/"
std::string GetFileExt(std::string_view path);       // the name's text after its last ".", upper case
std::string AddBackslash(std::string_view path);     // path with a trailing "/"
void MakeDirTree(std::string_view path);             // creates every missing folder along path

// The file search group. Callers empty FileList and FileListCount before a search.
inline std::vector<std::string> FileList;
inline int32_t FileListCount = 0;
inline int16_t SearchDepth = 0;
inline bool NoDepthLimit = false;  // false: the start folder and its direct sub-folders only

// Appends the files of folder matching patterns ("*.bms;*.bme"), then, when recurse is set,
// those of its sub-folders (sorted, names beginning with "." skipped) down to the depth rule.
// A folder reached twice (through a link) is searched once.
void SearchFiles(std::string_view folder, std::string_view patterns, bool recurse);
// One folder: all matches of the first pattern, then of the second, ...
void FindFilesInDir(std::string_view folder, std::string_view patterns);
void ResetFileSearch();  // the search group's start-up state (tests)

// The folder browser: returns the chosen folder with a trailing "/", empty when cancelled.
// Hooks.BrowseForFolder is the dialog (filled by the shell); an empty title becomes "フォルダの選択".
std::string BrowseForFolder(void* owner, std::string_view title);

// Sets the game window's caption (Hooks.SetWindowCaption), only in windowed mode.
void SetWindowCaption(std::string_view text);

// "available / total" physical memory in KB, each with one decimal ("812345.0 / 2048000.0").
std::string GetMemoryText();

std::string GetPlayModeName(int32_t mode);
std::string GetOrdinalSuffix(int32_t n);

inline int16_t MinInt(int16_t a, int16_t b) { return b < a ? b : a; }
inline int16_t MaxInt(int16_t a, int16_t b) { return b < a ? a : b; }
inline int32_t MinLong(int32_t a, int32_t b) { return b < a ? b : a; }
inline int32_t MaxLong(int32_t a, int32_t b) { return b < a ? a : b; }
inline float ClampZero(float x) { return x >= 0 ? x : 0.0f; }

}  // namespace core
