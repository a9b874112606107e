// What the demo songs are made with: a chart being written (header, sounds, images and the
// objects on their measures), a bank of the song's synthesized sounds, a small score notation
// for melodies, and a model of the mix that sets the song's level before anything is written.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "mkdata.h"
#include "synth.h"

namespace mkdata::demo {

// The two characters of an object identifier 1..575 ("01", "0Z", "10", "FZ").
std::string IdText(int id);

// A sound of the song: its file name, samples, and whether the player's keys play it.
struct BankSound {
  std::string file;
  synth::Stereo samples;
  bool stereo = false;
  bool key = false;
};

struct ChartEvent {
  int32_t pos = 0;  // measure * 192 + offset
  int channel = 0;
  int value = 0;  // identifier, or the tempo / table number of channels 03, 08, 09
};

// One note of a score: when, how long, which pitches; all in beats (quarter notes).
struct ScoreNote {
  double beat = 0;
  double length = 0;
  std::vector<double> pitches;  // MIDI numbers; empty for a rest
  bool held = false;            // written with "~": a long note
};

// Reads a melody: tokens separated by blanks, each NOTE[+NOTE...][:BEATS][~], "r" a rest, "|"
// a bar line (ignored). A note is a letter A-G, optionally "#" or "b", and an octave: "C5" is
// MIDI 72. A length carries over to the next token; the first is one beat.
// "A4:1 C5:0.5 E5 r:1 C5+E5:2~" -> A4 at 0 for 1, C5 at 1 and E5 at 1.5 for 0.5, a rest, then a
// held two-note chord at 3 for 2 beats.
std::vector<ScoreNote> ParseScore(std::string_view text);

class Song {
 public:
  Song(std::string folder, std::string file, double bpm);

  // Header lines, in the order given (after #PLAYER, which comes first).
  void Header(const std::string& key, const std::string& value);
  void Player(int player) { player_ = player; }

  // A sound: the same name gives the same identifier (the sound is made only the first time).
  int Sound(const std::string& file, const std::function<synth::Stereo()>& make, bool key);
  int MonoSound(const std::string& file, const std::function<synth::Mono()>& make, bool key);
  // An image written by the caller; its identifier.
  int Image(const std::string& file);

  // An object at a beat of a measure (4 beats to a measure; beats to 1/48).
  void Put(int measure, double beat, int channel, int value);
  // A tempo change by table (channel 08, #BPMxx) or a stop (channel 09, #STOPxx length in
  // 1/192 of a measure).
  void TempoByTable(int measure, double beat, int number, double bpm);
  void Stop(int measure, double beat, int number, int length192);

  const std::vector<ChartEvent>& Events() const { return events_; }
  std::vector<BankSound>& Sounds() { return sounds_; }
  const std::string& Folder() const { return folder_; }

  // Seconds from the chart's start to a position, through the tempo changes and stops before it.
  double TimeAt(int32_t pos) const;
  double Bpm() const { return bpm_; }

  // The chart text (CP932 is ASCII here), CR LF line ends.
  std::string ChartText() const;

  // The mix as autoplay plays it: every sound from its object's time, a sound played again
  // cutting its earlier play short (one voice per sound). Key sounds and background apart.
  struct MixModel {
    synth::Stereo keys;
    synth::Stereo background;
  };
  MixModel ModelMix() const;

  // A file of the data folder, made but not written yet.
  struct File {
    std::string path;  // relative to the data folder
    std::vector<uint8_t> bytes;
  };
  // Scales every sound so that the modelled mix peaks at peakDb and makes the sound files and
  // the chart for demo/<folder>/. Touches nothing outside the song, so songs can be made on
  // threads of their own and written afterwards.
  std::vector<File> Render(double peakDb);

 private:
  int AddSound(const std::string& file, synth::Stereo samples, bool stereo, bool key);

  std::string folder_;
  std::string file_;
  double bpm_;
  int player_ = 1;
  std::vector<std::pair<std::string, std::string>> header_;
  std::vector<BankSound> sounds_;  // identifier i + 1 at index i
  std::map<std::string, int> soundIds_;
  std::vector<std::string> images_;
  std::map<int, double> tempoTable_;
  std::map<int, int> stopTable_;
  std::vector<ChartEvent> events_;
};

// The lanes a scale's degrees go to, lowest degree on the left: 7 keys of player 1 or 2, the
// 5 keys of player 1.
inline constexpr int kLanes7P1[7] = {11, 12, 13, 14, 15, 18, 19};
inline constexpr int kLanes7P2[7] = {21, 22, 23, 24, 25, 28, 29};
inline constexpr int kLanes5[5] = {11, 12, 13, 14, 15};
inline constexpr int kScratchP1 = 16;
inline constexpr int kScratchP2 = 26;

// A scale as semitones above its tonic (pitch class); a pitch's degree is its place in it.
struct KeyScale {
  int tonic = 0;  // pitch class: 0 C, 9 A
  std::vector<int> steps;
  // The degree of a MIDI pitch, -1 when it is not in the scale.
  int Degree(double midi) const;
};

// How a melody's notes become chart objects.
struct MelodyStyle {
  const int* lanes = kLanes7P1;
  int laneCount = 7;
  KeyScale scale;
  // The key sound of one pitch for a note of the given length in seconds.
  std::function<synth::Mono(double midi, double seconds)> voice;
  std::string soundPrefix = "key";
  // Long notes: 0 none (a "~" note is a plain note), 1 channels 51-69, 2 #LNOBJ markers.
  int longNotes = 0;
  int lnObjId = 0;
};

// Writes a melody from the beat `beat` of measure `measure` on; returns the beats it spans.
double PutMelody(Song& song, int measure, double beat, std::string_view score, const MelodyStyle& style);

// A bar of background hits from a pattern of steps spread over the measure: "x" plays id,
// "o" plays softId, "." nothing. "x...x...x...x..." is a kick on every beat.
void PutPattern(Song& song, int measure, std::string_view pattern, int id, int softId = 0);

}  // namespace mkdata::demo
