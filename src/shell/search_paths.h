// Page 1 of the start-up menu: the search-path list kept in kvr_searchdir.txt (data folder).
//
// The file is CP932 text with CR LF line ends (a reader takes LF and CR too), read up to its
// first NUL. By their first characters lines are: empty (dropped), "//" a comment (kept and
// written back first, unchanged), "#" a folder that is not searched (the rest of the line), any
// other a folder that is searched. Absolute Linux paths begin with one "/", so only "//" marks a
// comment here. Folder lines are shown and written exactly as read ("<CURRENTDIR>" stays).
//
// Example: "// mine\r\n#/old\r\n<CURRENTDIR>/songs\r\n" shows "/old" unticked and
// "<CURRENTDIR>/songs" ticked, and is written back as "// mine\r\n\r\n#/old\r\n<CURRENTDIR>/songs\r\n".
#pragma once

#include <string>
#include <vector>

namespace shell {

// DataPath() + "/kvr_searchdir.txt".
std::string SearchDirFilePath();

// Fills the list and KeptSearchDirLines from the file (a missing or unreadable file: empty).
void LoadSearchDirList();
// The bytes the scan button writes: the kept lines, an empty line, then each entry ("#" before
// an unticked one), each line ending in CR LF, encoded in CP932.
std::string SearchDirFileBytes();

// cmdAdd(0): a folder from the folder browser, appended ticked unless the list holds it already
// (letter case ignored). cmdAdd(1): removes the selected entry and deletes its juke list file,
// after the question box unless chkNoConfirm is ticked.
void cmdAdd_Click(int32_t index);

// Drop on the list: each item appended ticked, without a duplicate check: a folder as dropped,
// an existing file as its folder (the text before its last separator).
void lstSPath_OLEDragDrop(const std::vector<std::string>& paths);

// cmdSStart: writes the file (a failed write is reported and the old file kept), disables the
// form while MakeBMSListFile scans the ticked folders, then enables every control again.
void cmdSStart_Click();

}  // namespace shell
