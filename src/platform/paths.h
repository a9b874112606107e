// Paths on Linux with the Windows habits of the files: backslashes, names in any letter case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// "\" becomes "/". Nothing else changes.
std::string ToNativeSeparators(std::string_view path);

// The path as it exists on disk: when the path does not exist as written, each component is
// looked up in its folder without regard to letter case (the first match in sorted order wins).
// Returns the input unchanged (with native separators) when no match exists.
std::string ResolvePath(std::string_view path);

// Case-insensitive wildcard match of a file name: "*" any run, "?" one character.
// "*.*" matches every name, also one without a dot, as on Windows.
bool WildcardMatch(std::string_view pattern, std::string_view name);

bool PathExists(const std::string& path);
bool IsDirectory(const std::string& path);
// A regular file (after following links); its size in *size when given.
bool IsRegularFile(const std::string& path, uint64_t* size = nullptr);

bool MakeDirectory(const std::string& path);  // one level; true when it exists afterwards
bool RemoveFile(const std::string& path);
// Renames from to to unless to exists already (never replaces a file); false when it does not
// happen.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The folder of the running executable, without a trailing separator.
std::string ExecutableDir();

// A file name built from outside text must be one path component: not empty, no separator,
// not "." or "..", no NUL.
bool IsSafeComponent(std::string_view name);

}  // namespace platform
