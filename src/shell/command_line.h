// The command line: chart files to play, play lists (".KPL") to load, and a few switches. Any
// command line makes the start-up menu start the game by itself; the start sequence hands it to
// ParseCommandLine after the default skin is loaded.
//
// The text is split as a Windows command line is: double quotes keep blanks inside a token
// ("C:\My Songs\a.bms" stays one token) and are dropped; an unmatched quote quotes the rest.
// On Linux the program gets its arguments already split; CommandLineText joins them back so
// that each one stays one token.
//
// Switches begin with "-" only: a token beginning with "/" is an absolute path here, never a
// switch ("/Songs/a.bms" is a chart). The two switches that change a stored setting count only
// in their exact forms "-B", "-B+", "-B-", "-W", "-W+", "-W-" (any letter case), so a file whose
// name begins "-B" cannot change a setting that is saved at exit. Empty tokens are skipped.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// --- Command line group --------------------------------------------------------------------
// Plays entry index of the song list for the command line, then closes the game window.
void PlayListEntryAndClose(int32_t index);
struct CommandLineState {
  // The program's command line as one text (CommandLineSwitches); empty when none was given.
  std::string CommandLineSwitches;
  // The charts named on the command line that do not exist (they are not put in the list).
  std::vector<std::string> MissingCommandLineCharts;
  // The command line loaded a play list and named no chart: the song select opens on that list.
  bool CommandLineListShown = false;
  // Plays an entry for the command line. Tests put a recorder here. Default:
  // PlayListEntryAndClose.
  std::function<void(int32_t index)> PlayCommandLineEntry = PlayListEntryAndClose;
};
inline CommandLineState CommandLine{};
void ResetCommandLine();

// The arguments after the program's name as one command line: an argument holding a blank (and
// no double quote) is put in double quotes, so the tokenizer gives it back whole.
std::string CommandLineText(const std::vector<std::string>& args);

// The tokens of a command line text, empty ones included, quotes removed.
std::vector<std::string> TokenizeCommandLine(std::string_view text);

// What a token is.
enum class TokenKind {
  kPassOver,   // "-P...", "-Q...": nothing
  kStop,       // "-S...": the play's stop request
  kNoBgaOff,   // "-B", "-B+": BGA images used
  kNoBgaOn,    // "-B-": no BGA images
  kNoWavOff,   // "-W", "-W+": chart sounds loaded
  kNoWavOn,    // "-W-": no chart sounds
  kUnknownSwitch,  // "-B" or "-W" followed by anything else: ignored
  kListFile,   // ends ".KPL" in any letter case
  kChart,      // every other token
  kEmpty,      // an empty token: skipped
};
TokenKind ClassifyToken(std::string_view token);

// Handles the tokens in order: switches are applied, a list file replaces the song list, the
// first chart empties the list and every chart is appended. When a chart was named, the first
// entry of the list is played through PlayCommandLineEntry (which ends the program); a chart
// named but nothing left to play is said in a box, and the program ends with status 1. Without
// a chart the start-up goes on, and a list file that was loaded stays the list the song select
// opens on (CommandLineListShown).
void ParseCommandLine(std::string_view text);

// The command line's play of one entry: the chart is loaded without a loading screen, played,
// logged, unloaded, its result shown and its score table updated. False (with a box) when the
// entry does not exist or its chart cannot be loaded: nothing is played or written then.
bool PlayListEntry(int32_t index);

}  // namespace shell
