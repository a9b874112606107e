// The demo songs in demo/, one folder each, and a search-path list that names the folder so a
// first start finds them. Each is a short piece: the keys play its melody, the background sounds
// its beat, bass and chords; all of it synthesized here.
//
//   first_light   7 keys, 138 BPM, synth pop
//   five_keys     5 keys, 124 BPM, chiptune
//   twin_horizons double play, 150 BPM, trance
//   long_tones    7 keys with long notes (#LNTYPE 1 channels and #LNOBJ), 96 BPM, ambient
//   shifting_gears 7 keys, tempo changes (channels 03 and 08) and a STOP, breakbeat
#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "demo_images.h"
#include "demo_kit.h"
#include "mkdata.h"
#include "synth.h"

namespace mkdata {
namespace {

using namespace synth;
using namespace demo;

// The modelled mix of every song peaks here: clear of clipping, loud enough to play along.
constexpr double kSongPeakDb = -3.0;
constexpr const char* kArtist = "quelvatori mkdata";

struct Chord {
  const char* name;
  double root;  // MIDI, bass octave
  std::vector<double> notes;  // the pad's voicing
};

// ---- instruments shared by the songs --------------------------------------------------------

Voice Pad(double cutoff) {
  Voice v;
  v.wave = Wave::kSaw;
  v.unison = 3;
  v.detuneCents = 12;
  v.amp = Envelope{.attack = 0.25, .decay = 0.4, .sustain = 0.8, .release = 0.5};
  v.cutoffHz = cutoff;
  v.resonance = 0.1;
  return v;
}

// A chord held for `seconds`, spread across the stereo field.
Stereo PadChord(const Chord& c, double seconds, double cutoff) {
  Stereo s = Stereo::Silence(seconds + 0.5);
  const int n = static_cast<int>(c.notes.size());
  for (int i = 0; i < n; ++i) {
    const float pan = n > 1 ? -0.6f + 1.2f * static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
    s.Add(Tone(Pad(cutoff), NoteHz(c.notes[static_cast<size_t>(i)]), seconds, 0.5f), 0.0, 1.0f, pan);
  }
  s.FadeEdges(0.001, 0.05);
  return s;
}

Mono BassNote(Wave wave, double midi, double seconds, double cutoff) {
  Voice v;
  v.wave = wave;
  v.unison = wave == Wave::kSaw ? 2 : 1;
  v.detuneCents = 6;
  v.amp = Envelope{.attack = 0.004, .decay = 0.15, .sustain = 0.7, .release = 0.06};
  v.cutoffHz = cutoff;
  v.cutoffPeakHz = cutoff * 1.5;
  v.cutoffDecay = 0.08;
  v.resonance = 0.25;
  v.subLevel = 0.5;
  return Tone(v, NoteHz(midi), seconds);
}

Mono Crash() {
  Mono s = Whoosh(1.8, 12000, 6000, 91);
  Mono hit = HiHat(0.4, 93);
  return Mix(s, hit, 0.8f);
}

// The scratch lane's sound: a quick rising zip.
Mono Zip() {
  Mono s = Whoosh(0.16, 600, 7000, 77);
  Mono tone(Frames(0.16));
  double phase = 0;
  for (size_t i = 0; i < tone.size(); ++i) {
    const double u = static_cast<double>(i) / static_cast<double>(tone.size());
    phase += (300 + 2400 * u * u) / kRate;
    tone[i] = static_cast<float>(0.4 * (2 * (phase - std::floor(phase)) - 1) * std::sin(3.14159265 * u));
  }
  LowPass(tone, 5000);
  Mono out = Mix(s, tone, 1.0f);
  FadeEdges(out, 0.002, 0.01);
  return out;
}

// Writes one bar of pad and bass for a chord: the pad held over the bar, the bass on a pattern.
struct Band {
  int kick = 0, snare = 0, hat = 0, softHat = 0, crash = 0;
};

void PutChordBar(Song& song, int measure, const Chord& c, double padCutoff, float padLevel,
                 std::string_view bassPattern, Wave bassWave, double bassCutoff, float bassLevel) {
  const double bar = 4 * 60.0 / song.Bpm();
  const int pad = song.Sound(std::string("pad_") + c.name + ".wav", [&] {
    Stereo s = PadChord(c, bar * 0.95, padCutoff);
    s.Scale(padLevel);
    return s;
  }, false);
  song.Put(measure, 0, 1, pad);
  if (bassPattern.empty()) return;
  const double step = bar / static_cast<double>(bassPattern.size());
  const int bass = song.MonoSound("bass_" + std::to_string(static_cast<int>(c.root)) + ".wav", [&] {
    Mono s = BassNote(bassWave, c.root, step * 1.6, bassCutoff);
    Scale(s, bassLevel);
    return s;
  }, false);
  PutPattern(song, measure, bassPattern, bass);
}

Band MakeDrums(Song& song, float kick, float snare, float hat, double kickPunch = 1.0) {
  Band b;
  b.kick = song.MonoSound("kick.wav", [&] { Mono s = Kick(0.35, kickPunch); Scale(s, kick); return s; }, false);
  b.snare = song.MonoSound("snare.wav", [&] { Mono s = Mix(Snare(0.22, 7), Clap(0.2, 8), 0.4f); Scale(s, snare); return s; }, false);
  b.hat = song.MonoSound("hat.wav", [&] { Mono s = HiHat(0.05, 11); Scale(s, hat); return s; }, false);
  b.softHat = song.MonoSound("hat_soft.wav", [&] { Mono s = HiHat(0.04, 12); Scale(s, hat * 0.5f); return s; }, false);
  b.crash = song.MonoSound("crash.wav", [&] { Mono s = Crash(); Scale(s, hat * 1.6f); return s; }, false);
  return b;
}

void PutDrums(Song& song, const Band& b, int measure, std::string_view kick, std::string_view snare,
              std::string_view hat) {
  PutPattern(song, measure, kick, b.kick);
  PutPattern(song, measure, snare, b.snare);
  PutPattern(song, measure, hat, b.hat, b.softHat);
}

// A count-in of four hats in measure 0, so the first bar does not start cold.
void CountIn(Song& song, const Band& b) { PutPattern(song, 0, "x...x...x...x...", b.hat); }

// The song's last beat: the kick and a crash together.
void PutLastHit(Song& song, const Band& b, int measure) {
  song.Put(measure, 0, 1, b.kick);
  song.Put(measure, 0, 1, b.crash);
}

void CommonHeader(Song& song, const std::string& genre, const std::string& title, int level, int total) {
  song.Header("GENRE", genre);
  song.Header("TITLE", title);
  song.Header("ARTIST", kArtist);
  char bpm[32];
  std::snprintf(bpm, sizeof bpm, "%g", song.Bpm());
  song.Header("BPM", bpm);
  song.Header("PLAYLEVEL", std::to_string(level));
  song.Header("RANK", "2");
  song.Header("TOTAL", std::to_string(total));
  song.Header("STAGEFILE", "stage.bmp");
}

bool IsNote(const ChartEvent& e, int lnObjId) {
  const int c = e.channel;
  return c >= 11 && c <= 29 && c != 17 && c != 27 && c != 20 && e.value != lnObjId;
}

// Header values that follow from the objects, put in once they are all there. #TOTAL is the
// notes plus 100 (the gauge fills as the program's own default would fill it); #PLAYLEVEL
// follows the notes per second from the first note to the last (2.5 a second is level 3).
void FinishHeader(Song& song, const std::string& genre, const std::string& title, int lnObjId = -1) {
  int notes = 0;
  int32_t first = INT32_MAX, last = 0;
  std::map<int, bool> open;
  for (const ChartEvent& e : song.Events()) {
    bool note = IsNote(e, lnObjId);
    if (e.channel > 50 && e.channel < 70) {
      note = !open[e.channel];
      open[e.channel] = !open[e.channel];
    }
    if (!note) continue;
    ++notes;
    first = std::min(first, e.pos);
    last = std::max(last, e.pos);
  }
  const double seconds = std::max(1.0, song.TimeAt(last) - song.TimeAt(first));
  const int level = std::clamp(static_cast<int>(std::lrint(notes / seconds * 1.2)), 1, 12);
  CommonHeader(song, genre, title, level, notes + 100);
}

// BGA: the song's frames on channel 04, one change every `beatsPerFrame` beats, from measure 1
// to `lastMeasure`; the last frame stays up at the end.
void PutBga(Song& song, const std::vector<int>& frames, int lastMeasure, double beatsPerFrame) {
  int k = 0;
  for (double beat = 4; beat < 4.0 * lastMeasure; beat += beatsPerFrame) {
    song.Put(static_cast<int>(beat / 4), std::fmod(beat, 4.0), 4, frames[static_cast<size_t>(k) % frames.size()]);
    ++k;
  }
}

// A song made, waiting for its pictures and to be written.
struct DemoSong {
  std::unique_ptr<Song> song;
  BgaTheme theme = BgaTheme::kSunrise;
  std::string title;
  std::string subtitle;
  std::vector<Song::File> files;
};

// The song's end: its BGA frames from measure 1 to lastMeasure, the last frame held one measure
// more (the last chord rings out before the chart ends), the header, and the sounds rendered.
// The subtitle of the stage picture is the genre and what the song shows ("Trance  /  double play").
DemoSong Finish(Song song, BgaTheme theme, int lastMeasure, double beatsPerFrame, const std::string& genre,
                const std::string& title, const std::string& shows, int lnObjId = -1) {
  const std::vector<int> frames = AddBgaFrames(song, theme);
  PutBga(song, frames, lastMeasure, beatsPerFrame);
  song.Put(lastMeasure + 1, 0, 4, frames.back());
  FinishHeader(song, genre, title, lnObjId);
  DemoSong d;
  d.files = song.Render(kSongPeakDb);
  d.song = std::make_unique<Song>(std::move(song));
  d.theme = theme;
  d.title = title;
  d.subtitle = genre + "  /  " + shows;
  return d;
}

// ---- 1: First Light (7 keys) ---------------------------------------------------------------

DemoSong FirstLight() {
  Song song("first_light", "first_light_7k.bms", 138);
  const Band drums = MakeDrums(song, 0.85f, 0.55f, 0.22f);
  MelodyStyle lead;
  lead.scale = KeyScale{9, {0, 2, 3, 5, 7, 8, 10}};  // A minor
  lead.soundPrefix = "lead";
  lead.voice = [](double midi, double seconds) {
    Voice v;
    v.wave = Wave::kSaw;
    v.unison = 2;
    v.detuneCents = 9;
    v.amp = Envelope{.attack = 0.004, .decay = 0.25, .sustain = 0.55, .release = 0.18};
    v.cutoffHz = 1800;
    v.cutoffPeakHz = 3500;
    v.cutoffDecay = 0.12;
    v.resonance = 0.2;
    v.vibratoHz = 5.5;
    v.vibratoCents = 10;
    Mono s = Tone(v, NoteHz(midi), std::min(seconds * 0.9, 0.9));
    Mono bell = Bell(NoteHz(midi) * 2, 0.4, 2.0, 0.6, 0.15);
    s = Mix(s, bell, 0.15f);
    Scale(s, 0.9f);
    return s;
  };
  const int zip = song.MonoSound("scratch.wav", [] { Mono s = Zip(); Scale(s, 0.7f); return s; }, true);

  const Chord am{"am", 45, {57, 60, 64, 69}}, f{"f", 41, {57, 60, 65, 69}}, c{"c", 48, {55, 60, 64, 67}},
      g{"g", 43, {55, 59, 62, 67}}, e{"e", 40, {56, 59, 64, 68}};
  const Chord* prog[20] = {nullptr, &am, &f, &am, &f, &c, &g, &am, &f, &c, &g,
                           &f,      &g,  &am, &am, &f, &g, &c, &e, &am};
  CountIn(song, drums);
  for (int m = 1; m <= 19; ++m) {
    const bool last = m == 19;
    PutChordBar(song, m, *prog[m], 1600, 0.22f, last ? "x" : "x.x.x.x.x.x.x.x.", Wave::kSaw, 500, 0.5f);
    if (last) {
      PutLastHit(song, drums, m);
      continue;
    }
    const bool intro = m <= 2;
    const bool fill = m == 10 || m == 18;
    PutDrums(song, drums, m, "x.......x.x.....", intro ? "" : fill ? "....x...x.x.xxxx" : "....x.......x...",
             intro ? "x...x...x...x..." : "x.x.x.x.x.x.x.o.");
    if (m == 3 || m == 11) song.Put(m, 0, 1, drums.crash);
  }
  PutMelody(song, 3, 0,
            "A4:1 C5:0.5 E5 D5:1 C5 | A4:1.5 G4:0.5 A4:1 C5 | G4:1 E4:0.5 G4 C5:1 D5 | B4:1.5 A4:0.5 G4:2 |"
            "A4:0.5 B4 C5 E5 A5:1 G5 | F5:1 E5:0.5 D5 C5:1 A4 | G4:0.5 A4 C5 D5 E5:1 G5 | D5:1 B4 G4 r",
            lead);
  PutMelody(song, 11, 0,
            "C6:0.5 A5 F5 A5 C6:1 D6 | B5:0.5 G5 D5 G5 B5:1 A5:0.5 G5 | A5:1 E5:0.5 A5 C6:1 B5:0.5 A5 |"
            "E5:2 r:0.5 E5 G5 A5 | C6:1 A5:0.5 C6 F6:1 E6:0.5 D6 | D6:1 B5:0.5 D6 G6:1 F6:0.5 E6 |"
            "E6:1.5 D6:0.5 C6:1 B5:0.5 C6 | B5:1 A5:0.5 B5 E5+B5:2 | A4+C5+E5:4",
            lead);
  for (int m : {3, 7, 11, 15, 19}) song.Put(m, 0, kScratchP1, zip);

  return Finish(std::move(song), BgaTheme::kSunrise, 20, 2, "Synth Pop", "First Light", "7 keys");
}

// ---- 2: Five Keys Home (5 keys) -------------------------------------------------------------

DemoSong FiveKeys() {
  Song song("five_keys", "five_keys_5k.bms", 124);
  // Chip drums: a short kick, a noise snare and a thin hat.
  const Band drums = MakeDrums(song, 0.8f, 0.5f, 0.2f, 0.7);
  MelodyStyle lead;
  lead.lanes = kLanes5;
  lead.laneCount = 5;
  lead.scale = KeyScale{0, {0, 2, 4, 7, 9}};  // C major pentatonic
  lead.soundPrefix = "chip";
  lead.voice = [](double midi, double seconds) {
    Voice v;
    v.wave = Wave::kPulse;
    v.pulseWidth = 0.25;
    v.amp = Envelope{.attack = 0.002, .decay = 0.12, .sustain = 0.6, .release = 0.05};
    v.cutoffHz = 6000;
    v.vibratoHz = 6;
    v.vibratoCents = 15;
    Mono s = Tone(v, NoteHz(midi), std::min(seconds * 0.85, 0.8));
    Scale(s, 0.5f);
    return s;
  };
  const int zip = song.MonoSound("laser.wav", [] {
    Mono s(Frames(0.18));
    double phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      const double u = static_cast<double>(i) / static_cast<double>(s.size());
      phase += (1800 * std::pow(0.15, u)) / kRate;
      s[i] = static_cast<float>(((phase - std::floor(phase)) < 0.5 ? 0.3 : -0.3) * (1 - u));
    }
    LowPass(s, 7000);
    FadeEdges(s, 0.001, 0.01);
    return s;
  }, true);

  const Chord c{"c", 48, {60, 64, 67}}, am{"am", 45, {57, 60, 64}}, f{"f", 41, {57, 60, 65}},
      g{"g", 43, {55, 59, 62}};
  const Chord* prog[18] = {nullptr, &c, &g, &c, &am, &f, &g, &c, &am, &f, &g, &c, &am, &f, &g, &f, &g, &c};
  CountIn(song, drums);
  for (int m = 1; m <= 17; ++m) {
    const bool last = m == 17;
    PutChordBar(song, m, *prog[m], 2500, 0.12f, last ? "x" : "x...x.x.x...x.x.", Wave::kTriangle, 2000, 0.7f);
    if (last) {
      PutLastHit(song, drums, m);
      continue;
    }
    PutDrums(song, drums, m, "x.....x.x.......", m <= 2 ? "" : "....x.......x...",
             m <= 2 ? "x...x...x...x..." : "x.o.x.o.x.o.x.o.");
  }
  PutMelody(song, 3, 0,
            "C5:0.5 D5 E5 G5 E5:1 D5:0.5 C5 | A4:1 C5:0.5 A4 G4:1 A4 | C5:0.5 C5 D5 C5 A4:1 G4 |"
            "G4:0.5 A4 C5 D5 E5:1 D5 | E5:0.5 G5 A5 G5 E5:1 C5 | A5:1 G5:0.5 E5 D5:1 E5:0.5 G5 |"
            "A5:1 G5:0.5 E5 D5 C5 D5:1 | D5:1 E5:0.5 D5 C5:2",
            lead);
  PutMelody(song, 11, 0,
            "G5:0.25 A5 G5 E5 C5:0.5 E5 G5:1 A5 | A5:0.5 G5 E5 G5 A5:1 C6 | C6:0.5 A5 G5 A5 C6 D6 C6:1 |"
            "D6:1 C6:0.5 A5 G5:1 E5:0.5 D5 | C5:0.5 D5 E5 G5 A5:1 G5 | E5:0.5 D5 C5 D5 E5:1 G5 | C5+E5+G5:4",
            lead);
  for (int m : {3, 7, 11, 15}) song.Put(m, 0, kScratchP1, zip);

  return Finish(std::move(song), BgaTheme::kPixels, 18, 1, "Chiptune", "Five Keys Home", "5 keys");
}

// ---- 3: Twin Horizons (double play) ---------------------------------------------------------

DemoSong TwinHorizons() {
  Song song("twin_horizons", "twin_horizons_dp.bms", 150);
  song.Player(3);
  const Band drums = MakeDrums(song, 0.9f, 0.45f, 0.2f, 1.1);
  const KeyScale dMinor{2, {0, 2, 3, 5, 7, 8, 10}};
  MelodyStyle lead;
  lead.scale = dMinor;
  lead.soundPrefix = "lead";
  lead.voice = [](double midi, double seconds) {
    Voice v;
    v.wave = Wave::kSaw;
    v.unison = 5;
    v.detuneCents = 18;
    v.amp = Envelope{.attack = 0.006, .decay = 0.3, .sustain = 0.7, .release = 0.2};
    v.cutoffHz = 2600;
    v.cutoffPeakHz = 2500;
    v.cutoffDecay = 0.2;
    v.resonance = 0.15;
    Mono s = Tone(v, NoteHz(midi), std::min(seconds * 0.9, 1.2));
    Scale(s, 0.55f);
    return s;
  };
  MelodyStyle arp;
  arp.lanes = kLanes7P2;
  arp.scale = dMinor;
  arp.soundPrefix = "arp";
  arp.voice = [](double midi, double /*seconds*/) {
    Mono s = Pluck(NoteHz(midi), 0.5, 0.75, static_cast<uint32_t>(midi));
    Scale(s, 0.75f);
    return s;
  };
  const int sweepL = song.MonoSound("sweep_l.wav", [] { Mono s = Zip(); Scale(s, 0.6f); return s; }, true);
  const int sweepR = song.MonoSound("sweep_r.wav", [] {
    Mono s = Whoosh(0.2, 6000, 500, 79);
    Scale(s, 0.9f);
    return s;
  }, true);
  const int riser = song.MonoSound("riser.wav", [&] {
    Mono s = Whoosh(4 * 4 * 60.0 / 150 - 0.1, 300, 9000, 81);
    Scale(s, 0.35f);
    return s;
  }, false);

  const Chord dm{"dm", 38, {62, 65, 69}}, bb{"bb", 46, {58, 62, 65}}, f{"f", 41, {60, 65, 69}},
      c{"c", 48, {60, 64, 67}};
  const Chord* prog[4] = {&dm, &bb, &f, &c};
  const char* arps[4] = {"D4:0.5 F4 A4 D5 A4 F4 A4 F4", "Bb3:0.5 D4 F4 Bb4 F4 D4 F4 D4",
                         "F4:0.5 A4 C5 F5 C5 A4 C5 A4", "C4:0.5 E4 G4 C5 G4 E4 G4 E4"};
  CountIn(song, drums);
  for (int m = 1; m <= 19; ++m) {
    const Chord& ch = *prog[(m - 1) % 4];
    const bool last = m == 19;
    const bool breakdown = m >= 11 && m <= 14;
    PutChordBar(song, m, last ? dm : ch, breakdown ? 900 : 2200, breakdown ? 0.3f : 0.2f,
                last ? "x" : breakdown ? "" : ".x.x.x.x.x.x.x.x", Wave::kSaw, 700, 0.45f);
    if (last) {
      PutLastHit(song, drums, m);
      continue;
    }
    if (!last) PutMelody(song, m, 0, arps[(m - 1) % 4], arp);
    if (breakdown) continue;
    PutDrums(song, drums, m, "x...x...x...x...", m <= 2 ? "" : "....x.......x...",
             m <= 2 ? "..x...x...x...x." : "o.x.o.x.o.x.o.xo");
    if (m == 3 || m == 15) song.Put(m, 0, 1, drums.crash);
  }
  song.Put(11, 0, 1, riser);
  PutMelody(song, 3, 0,
            "D5:1.5 E5:0.5 F5:1 A5 | G5:1.5 F5:0.5 D5:2 | C5:1 F5 A5 C6 | Bb5:1.5 A5:0.5 G5:1 E5 |"
            "F5:0.5 E5 D5:1 A5 D6 | C6:1 Bb5 A5:0.5 G5 F5:1 | A5:1.5 G5:0.5 F5:1 C5 | E5:1 G5 C6:2",
            lead);
  PutMelody(song, 11, 0, "D5:2 F5 | Bb4:2 D5 | C5:2 F5 | E5:2 G5", lead);
  PutMelody(song, 15, 0,
            "D6:0.5 C6 A5 C6 D6:1 F6 | D6:0.5 C6 Bb5 C6 D6:1 Bb5 | C6:0.5 A5 F5 A5 C6:1 F6 |"
            "E6:1 D6:0.5 C6 G5:1 E5 | D5+F5+A5:4",
            lead);
  PutMelody(song, 19, 0, "D4+F4+A4:4", arp);
  for (int m : {3, 11, 15}) {
    song.Put(m, 0, kScratchP1, sweepL);
    song.Put(m, 2, kScratchP2, sweepR);
  }

  return Finish(std::move(song), BgaTheme::kHorizon, 20, 1, "Trance", "Twin Horizons", "double play");
}

// ---- 4: Long Tones (long notes) -------------------------------------------------------------

DemoSong LongTones() {
  Song song("long_tones", "long_tones_ln.bms", 96);
  song.Header("LNTYPE", "1");
  constexpr int kLnEnd = 575;  // "FZ", the #LNOBJ end marker
  song.Header("LNOBJ", IdText(kLnEnd));
  const Band drums = MakeDrums(song, 0.6f, 0.3f, 0.15f, 0.6);
  const double spb = 60.0 / 96;
  MelodyStyle keys;
  keys.scale = KeyScale{5, {0, 2, 4, 5, 7, 9, 11}};  // F major
  keys.soundPrefix = "tone";
  // A soft electric piano whose held notes are carried by a string pad for their length.
  keys.voice = [spb](double midi, double seconds) {
    Mono piano = Bell(NoteHz(midi), std::max(1.2, seconds + 0.4), 1.0, 1.4, 0.9);
    Mono tine = Bell(NoteHz(midi) * 2, 0.5, 7.0, 0.3, 0.1);
    piano = Mix(piano, tine, 0.1f);
    if (seconds > 1.5 * spb) {
      Voice v;
      v.wave = Wave::kSaw;
      v.unison = 2;
      v.detuneCents = 7;
      v.amp = Envelope{.attack = 0.08, .decay = 0.3, .sustain = 0.8, .release = 0.3};
      v.cutoffHz = 1500;
      Mono strings = Tone(v, NoteHz(midi), seconds - 0.05, 0.45f);
      piano = Mix(piano, strings, 1.0f);
    }
    Scale(piano, 0.8f);
    return piano;
  };
  keys.longNotes = 1;
  MelodyStyle keysObj = keys;
  keysObj.longNotes = 2;
  keysObj.lnObjId = kLnEnd;

  const Chord f{"f", 41, {57, 60, 65}}, dm{"dm", 38, {57, 62, 65}}, bb{"bb", 46, {58, 62, 65}},
      c{"c", 48, {55, 60, 64}};
  const Chord* prog[4] = {&f, &dm, &bb, &c};
  const int bell = song.MonoSound("chime.wav", [] { Mono s = Bell(NoteHz(96), 1.5, 3.5, 1.0, 0.5); Scale(s, 0.2f); return s; }, false);
  song.Put(0, 0, 1, bell);
  for (int m = 1; m <= 19; ++m) {
    const bool last = m == 19;
    PutChordBar(song, m, last ? f : *prog[(m - 1) % 4], 1000, 0.25f, last ? "x" : "x.......x.....x.", Wave::kSine, 400, 0.55f);
    if (last) {
      song.Put(m, 0, 1, bell);
      continue;
    }
    if (m >= 3) PutDrums(song, drums, m, "x.........x.....", "........x.......", "..o...o...o...o.");
  }
  PutMelody(song, 3, 0,
            "A4:2~ C5:1 F5 | E5:2~ D5:1 A4 | Bb4:1 D5 F5:2~ | E5:1 D5:0.5 C5 G4:2~ |"
            "F4+A4:2~ C5:1 A5 | G5:1 F5 D5:2~ | F5:1 D5 Bb4 D5 | C5+E5:3.5~ r:0.5",
            keys);
  PutMelody(song, 11, 0,
            "C5:1 F5 A5:2~ | G5:1 F5:0.5 E5 D5:2~ | F5:1 D5 Bb5:2~ | A5:1 G5 E5:2~ |"
            "F5:1.5 G5:0.5 A5:1 C6 | D6:2~ C6:1 A5 | Bb5:1 A5 G5 F5 | E5:2~ G5:2~ | F4+A4+C5:4~",
            keysObj);

  return Finish(std::move(song), BgaTheme::kAurora, 20, 4, "Ambient", "Long Tones", "long notes", kLnEnd);
}

// ---- 5: Shifting Gears (tempo changes and a stop) -------------------------------------------

DemoSong ShiftingGears() {
  Song song("shifting_gears", "shifting_gears_7k.bms", 120);
  const Band drums = MakeDrums(song, 0.9f, 0.6f, 0.22f, 1.2);
  MelodyStyle lead;
  lead.scale = KeyScale{4, {0, 2, 3, 5, 7, 8, 10}};  // E minor
  lead.soundPrefix = "stab";
  lead.voice = [](double midi, double seconds) {
    Voice v;
    v.wave = Wave::kSquare;
    v.unison = 2;
    v.detuneCents = 12;
    v.amp = Envelope{.attack = 0.003, .decay = 0.18, .sustain = 0.45, .release = 0.12};
    v.cutoffHz = 1500;
    v.cutoffPeakHz = 4000;
    v.cutoffDecay = 0.09;
    v.resonance = 0.35;
    Mono s = Tone(v, NoteHz(midi), std::min(seconds * 0.8, 0.7));
    Scale(s, 0.6f);
    return s;
  };
  const int zip = song.MonoSound("scratch.wav", [] { Mono s = Zip(); Scale(s, 0.7f); return s; }, true);
  // The riser fills the stop at the end of measure 8 (half a measure at 150 BPM: 0.8 s).
  const int riser = song.MonoSound("riser.wav", [] { Mono s = Whoosh(0.95, 300, 8000, 83); Scale(s, 0.45f); return s; }, false);

  const Chord em{"em", 40, {55, 59, 64}}, c{"c", 48, {55, 60, 64}}, d{"d", 50, {57, 62, 66}},
      b{"bm", 47, {54, 59, 62}};
  const Chord* prog[4] = {&em, &c, &d, &b};
  CountIn(song, drums);
  // Measures 1-4 at 120, 5-8 at 150 (channel 03), a stop, 9-12 at 172.5 (channel 08), then 120.
  song.Put(5, 0, 3, 150);
  song.Stop(8, 3.75, 1, 96);
  song.Put(8, 3.75, 1, riser);
  song.TempoByTable(9, 0, 1, 172.5);
  song.Put(13, 0, 3, 120);
  for (int m = 1; m <= 13; ++m) {
    const bool last = m == 13;
    PutChordBar(song, m, last ? em : *prog[(m - 1) % 4], 1400, 0.2f,
                last ? "x" : m >= 9 ? "x.x...x.x.x...x." : "x...x...x...x.x.", Wave::kSaw, 350, 0.55f);
    if (last) {
      PutLastHit(song, drums, m);
      continue;
    }
    if (m <= 4) {
      PutDrums(song, drums, m, "x......x..x.....", m == 1 ? "" : "....x.......x...", "x.x.x.x.x.x.x.x.");
    } else if (m <= 8) {
      PutDrums(song, drums, m, "x.....x.x.......", m == 8 ? "....x..x.x..xx.." : "....x..x.x..x...",
               "xoxoxoxoxoxoxoxo");
    } else {
      PutDrums(song, drums, m, "x.........x.....", "....x.......x...", "x.x.x.x.x.x.x.x.");
    }
    if (m == 5 || m == 9) song.Put(m, 0, 1, drums.crash);
  }
  PutMelody(song, 2, 0,
            "E5:1 G5:0.5 B5 A5:1 G5 | E5:1.5 D5:0.5 E5:1 G5 | F#5:1 A5 D6 B5:0.5 A5 |"
            "B5:0.5 A5 G5 E5 G5:1 A5 | G5:0.5 E5 C5 E5 G5:1 C6 | A5:0.5 F#5 D5 F#5 A5:1 D6 | B5:1 A5:0.5 F#5 B4:2 |"
            "E6:0.5 D6 B5 G5 E5 G5 B5:1 | C6:0.5 B5 G5 E5 C5 E5 G5:1 | D6:0.5 C6 A5 F#5 D5 F#5 A5:1 |"
            "B5:0.25 C6 B5 A5 B5:1 F#5 B4 | E5+G5+B5:4",
            lead);
  for (int m : {5, 9, 13}) song.Put(m, 0, kScratchP1, zip);

  return Finish(std::move(song), BgaTheme::kGears, 14, 1, "Breakbeat", "Shifting Gears", "tempo changes and a stop");
}

void GenerateDemoSongs(Output& out) {
  // The songs' sounds are made on threads of their own (the synthesis is most of mkdata's
  // time); the pictures, which use the text layer, and all writing stay on this thread.
  DemoSong (*const makers[])() = {FirstLight, FiveKeys, TwinHorizons, LongTones, ShiftingGears};
  std::vector<DemoSong> songs = MakeSideBySide<DemoSong>(std::size(makers), [&](size_t i) { return makers[i](); });
  for (DemoSong& d : songs) {
    WriteStageAndBga(out, *d.song, d.theme, d.title, d.subtitle);
    for (const Song::File& f : d.files) out.Write(f.path, f.bytes);
  }
  // The player's own list once it exists: written only when there is none.
  out.WriteOnce("kvr_searchdir.txt",
                "// Folders searched for charts, one a line; \"#\" in front leaves a folder out.\r\n"
                "<CURRENTDIR>/_kvrfiles/demo\r\n");
}

const Generator kDemoSongs("demo", &GenerateDemoSongs);

}  // namespace
}  // namespace mkdata
