// The sixteen interface sounds in wav/: list moves and counts are short clicks, decisions short
// chimes, the result stings a few seconds, the song-select music a soft seamless loop.
#include <cmath>
#include <functional>
#include <vector>
#include <initializer_list>
#include <string>

#include "mkdata.h"
#include "synth.h"

namespace mkdata {
namespace {

using namespace synth;

// Peak levels: clicks sit lowest, the result stings highest; the select music peaks lower
// still in loudness (its RMS is far below the stings') though its peak is in the same range.
constexpr double kClickDb = -5.5;
constexpr double kChimeDb = -4.0;
constexpr double kStingDb = -3.0;
constexpr double kMusicDb = -5.5;

// A sound at its peak level, encoded.
std::vector<uint8_t> Encode(Mono s, double peakDb) {
  const float p = Peak(s);
  if (p > 0) Scale(s, DbToGain(peakDb) / p);
  return ToWav(s);
}

std::vector<uint8_t> Encode(Stereo s, double peakDb) {
  s.NormalizePeak(peakDb);
  return ToWav(s);
}

// A soft electric piano: FM with the modulator at the carrier's pitch.
Mono EPiano(double midi, double seconds, float velocity = 1.0f) {
  Mono m = Bell(NoteHz(midi), seconds, 1.0, 1.3 * velocity, seconds * 0.45);
  Mono tine = Bell(NoteHz(midi) * 2, seconds * 0.5, 7.0, 0.4, 0.12);
  Mono s = Mix(m, tine, 0.12f);
  Scale(s, velocity);
  return s;
}

Voice PadVoice() {
  Voice v;
  v.wave = Wave::kSaw;
  v.unison = 3;
  v.detuneCents = 14;
  v.amp = Envelope{.attack = 0.5, .decay = 0.5, .sustain = 0.85, .release = 0.9};
  v.cutoffHz = 1100;
  v.resonance = 0.1;
  return v;
}

Voice BrassVoice(double cutoff) {
  Voice v;
  v.wave = Wave::kSaw;
  v.unison = 2;
  v.detuneCents = 8;
  v.amp = Envelope{.attack = 0.03, .decay = 0.3, .sustain = 0.75, .release = 0.35};
  v.cutoffHz = cutoff;
  v.cutoffPeakHz = cutoff * 2.5;
  v.cutoffDecay = 0.25;
  v.resonance = 0.15;
  v.vibratoHz = 5.2;
  v.vibratoCents = 8;
  return v;
}

Voice BassVoice() {
  Voice v;
  v.wave = Wave::kTriangle;
  v.amp = Envelope{.attack = 0.008, .decay = 0.25, .sustain = 0.6, .release = 0.12};
  v.cutoffHz = 900;
  v.subLevel = 0.6;
  return v;
}

// ---- the clicks ------------------------------------------------------------------------------

// A list move: a small wooden tick with a glassy top.
Mono ListMove() {
  Mono tick = Bell(NoteHz(93), 0.08, 2.0, 1.0, 0.025);  // A6
  Mono body = Bell(NoteHz(81), 0.08, 1.0, 0.3, 0.02);
  return Mix(tick, body, 0.6f);
}

// The counting tick: one tick that ends in silence, so that looped it ticks 20 times a second.
Mono CountTick() {
  Mono s(Frames(0.05));
  Mono tick = Bell(NoteHz(100), 0.03, 1.5, 0.8, 0.006);  // E7
  for (size_t i = 0; i < tick.size() && i < s.size(); ++i) s[i] = tick[i];
  FadeEdges(s, 0.0002, 0.002);
  return s;
}

// A screen change: a short breath of air rising.
Mono Fade() {
  Mono air = Whoosh(0.34, 400, 3500, 21);
  Mono low = Tone(
      Voice{.wave = Wave::kSine, .amp = Envelope{.attack = 0.12, .decay = 0.2, .sustain = 0.0, .release = 0.05}},
      NoteHz(52), 0.25, 0.35f);
  return Mix(air, low, 0.5f);
}

// ---- chimes ---------------------------------------------------------------------------------

// Notes struck one after another (arpeggio), every `gap` seconds, each ringing `ring`.
Stereo Arpeggio(std::initializer_list<double> notes, double gap, double ring, double ratio,
                double index, float spread) {
  Stereo s = Stereo::Silence(gap * static_cast<double>(notes.size()) + ring);
  int i = 0;
  const int n = static_cast<int>(notes.size());
  for (double midi : notes) {
    const float pan = n > 1 ? spread * (2.0f * static_cast<float>(i) / static_cast<float>(n - 1) - 1.0f) : 0.0f;
    s.Add(Bell(NoteHz(midi), ring, ratio, index, ring * 0.4), gap * i, 1.0f, pan);
    ++i;
  }
  return s;
}

Stereo Decide() {
  Stereo s = Arpeggio({81, 88}, 0.055, 0.55, 2.0, 1.2, 0.3f);  // A5, E6
  s.Add(Whoosh(0.12, 2000, 8000, 5), 0.0, 0.25f);
  s.Echo(0.11, 0.3f, 0.25f);
  s.FadeEdges(0.0005, 0.05);
  return s;
}

Stereo Ready() {
  Stereo s = Stereo::Silence(1.4);
  int i = 0;
  for (double midi : {74.0, 78.0, 81.0, 86.0}) {  // D5 F#5 A5 D6
    s.Add(Pluck(NoteHz(midi), 0.9, 0.6, static_cast<uint32_t>(i + 3)), 0.06 * i, 0.8f,
          -0.4f + 0.27f * static_cast<float>(i));
    ++i;
  }
  for (double midi : {62.0, 66.0, 69.0}) {
    Voice pad = PadVoice();
    pad.amp.attack = 0.25;
    s.Add(Tone(pad, NoteHz(midi), 0.6, 0.25f), 0.0);
  }
  s.Echo(0.15, 0.3f, 0.2f);
  s.FadeEdges(0.001, 0.2);
  return s;
}

Stereo SelectStart() {
  Stereo s = Stereo::Silence(1.8);
  for (double midi : {50.0, 57.0, 62.0, 66.0, 69.0}) {  // D major, open voicing
    s.Add(Tone(PadVoice(), NoteHz(midi), 0.8, 0.35f), 0.0, 1.0f,
          static_cast<float>(std::sin(midi)) * 0.5f);
  }
  int i = 0;
  for (double midi : {86.0, 90.0, 93.0, 98.0}) {
    s.Add(Bell(NoteHz(midi), 0.8, 3.0, 0.7, 0.3), 0.35 + 0.09 * i, 0.35f, 0.6f - 0.4f * static_cast<float>(i));
    ++i;
  }
  s.Echo(0.18, 0.35f, 0.25f);
  s.FadeEdges(0.001, 0.3);
  return s;
}

// The class sounds, SS best to E worst: brighter and rising for the good classes, lower and
// falling for the bad ones.
Stereo ClassSound(int cls) {
  switch (cls) {
    case 0: {  // SS: a major-seventh arpeggio up two octaves with a shimmer
      Stereo s = Arpeggio({72, 76, 79, 83, 84, 88}, 0.06, 0.9, 3.0, 1.0, 0.6f);
      s.Add(Arpeggio({96, 100}, 0.04, 0.6, 5.0, 0.5, 0.8f), 0.36, 0.4f);
      s.Echo(0.12, 0.35f, 0.3f);
      s.FadeEdges(0.0005, 0.1);
      return s;
    }
    case 1: {  // S: a major triad up
      Stereo s = Arpeggio({72, 76, 79, 84}, 0.07, 0.8, 3.0, 1.0, 0.5f);
      s.Echo(0.12, 0.3f, 0.25f);
      s.FadeEdges(0.0005, 0.1);
      return s;
    }
    case 2: {  // A: a rising major third
      Stereo s = Arpeggio({74, 78}, 0.09, 0.8, 2.0, 1.0, 0.4f);
      s.FadeEdges(0.0005, 0.1);
      return s;
    }
    case 3: {  // B: a fifth together
      Stereo s = Arpeggio({69, 76}, 0.0, 0.8, 2.0, 0.9, 0.3f);
      s.FadeEdges(0.0005, 0.1);
      return s;
    }
    case 4: {  // C: a rising fourth, plain
      Stereo s = Arpeggio({67, 72}, 0.1, 0.7, 1.0, 0.8, 0.3f);
      s.FadeEdges(0.0005, 0.1);
      return s;
    }
    case 5: {  // D: a falling minor third
      Stereo s = Arpeggio({69, 66}, 0.12, 0.7, 1.0, 0.7, 0.3f);
      s.FadeEdges(0.0005, 0.1);
      return s;
    }
    default: {  // E: a low falling semitone, dull
      Stereo s = Arpeggio({58, 57}, 0.16, 0.8, 1.0, 0.5, 0.2f);
      s.FadeEdges(0.0005, 0.1);
      return s;
    }
  }
}

// ---- result stings --------------------------------------------------------------------------

Stereo Cleared() {
  Stereo s = Stereo::Silence(2.6);
  const double beat = 0.12;
  // Three quick pickups, then the chord held.
  for (int k = 0; k < 3; ++k) {
    for (double midi : {67.0, 71.0}) s.Add(Tone(BrassVoice(1400), NoteHz(midi), beat * 0.7, 0.6f), beat * k);
    s.Add(Snare(0.12, static_cast<uint32_t>(30 + k)), beat * k, 0.25f, 0.2f);
  }
  int i = 0;
  for (double midi : {60.0, 64.0, 67.0, 72.0, 76.0}) {
    s.Add(Tone(BrassVoice(1800), NoteHz(midi), 1.3, 0.55f), beat * 3, 1.0f,
          -0.5f + 0.25f * static_cast<float>(i));
    ++i;
  }
  s.Add(Kick(0.5, 0.8), beat * 3, 0.9f);
  Mono crash = Whoosh(1.6, 9000, 5000, 41);
  s.Add(crash, beat * 3, 0.35f, 0.3f);
  i = 0;
  for (double midi : {84.0, 88.0, 91.0, 96.0}) {
    s.Add(Bell(NoteHz(midi), 0.7, 3.0, 0.8, 0.25), beat * 3 + 0.08 * i, 0.2f, 0.5f - 0.3f * static_cast<float>(i));
    ++i;
  }
  s.Echo(0.16, 0.3f, 0.2f);
  s.FadeEdges(0.0005, 0.4);
  return s;
}

Stereo FailedSting() {
  Stereo s = Stereo::Silence(2.8);
  const double step = 0.32;
  int k = 0;
  for (double midi : {63.0, 62.0, 61.0}) {  // E-flat, D, D-flat falling
    s.Add(Tone(BrassVoice(700), NoteHz(midi), step * 0.8, 0.6f), step * k, 1.0f, -0.1f);
    s.Add(Tone(BrassVoice(600), NoteHz(midi - 12), step * 0.8, 0.4f), step * k, 1.0f, 0.1f);
    ++k;
  }
  for (double midi : {48.0, 55.0, 60.0, 63.0}) {  // C minor, low
    s.Add(Tone(BrassVoice(500), NoteHz(midi), 1.2, 0.5f), step * 3, 1.0f);
  }
  s.Add(Kick(0.8, 0.5), step * 3, 0.7f);
  s.Echo(0.2, 0.3f, 0.2f);
  s.FadeEdges(0.0005, 0.5);
  return s;
}

// ---- the song-select music ------------------------------------------------------------------

// Eight bars at 96 BPM of soft electric piano over a pad, a round bass and brushed drums; every
// note that rings past the end continues at the start, so the loop has no seam.
Stereo SelectMusic() {
  constexpr double kBeat = 60.0 / 96.0;
  constexpr double kBar = 4 * kBeat;
  Stereo s = Stereo::Silence(8 * kBar);
  struct Chord {
    double root;
    double notes[4];
  };
  // Dmaj7, Bm7, Gmaj7, A7sus4, twice (the second time resolving through A7).
  const Chord chords[8] = {
      {38, {62, 66, 69, 73}}, {35, {62, 66, 69, 71}}, {43, {62, 66, 67, 71}}, {45, {62, 64, 67, 69}},
      {38, {62, 66, 69, 73}}, {35, {62, 66, 69, 71}}, {43, {62, 66, 67, 71}}, {45, {61, 64, 67, 69}},
  };
  Stereo keys = Stereo::Silence(8 * kBar);
  for (int bar = 0; bar < 8; ++bar) {
    const Chord& c = chords[bar];
    const double t0 = bar * kBar;
    // The piano on 1 and the "and" of 2, the top note answered on beat 4.
    for (int v = 0; v < 4; ++v) {
      const float pan = -0.3f + 0.2f * static_cast<float>(v);
      keys.Add(EPiano(c.notes[v], 2.4, 0.55f), t0, 1.0f, pan, true);
      keys.Add(EPiano(c.notes[v], 1.6, 0.35f), t0 + 1.5 * kBeat, 1.0f, pan, true);
    }
    keys.Add(EPiano(c.notes[3] + 12, 1.2, 0.3f), t0 + 3 * kBeat, 1.0f, 0.4f, true);
    keys.Add(EPiano(c.notes[1] + 12, 1.0, 0.22f), t0 + 3.5 * kBeat, 1.0f, -0.4f, true);
    for (int v = 0; v < 3; ++v)
      s.Add(Tone(PadVoice(), NoteHz(c.notes[v]), kBar * 0.9, 0.12f), t0, 1.0f,
            0.5f * static_cast<float>(v - 1), true);
    // The bass on 1 and the "and" of 3.
    s.Add(Tone(BassVoice(), NoteHz(c.root), kBeat * 1.6, 0.55f), t0, 1.0f, 0.0f, true);
    s.Add(Tone(BassVoice(), NoteHz(c.root + 7), kBeat * 0.8, 0.4f), t0 + 2.5 * kBeat, 1.0f, 0.0f, true);
    // Soft drums: kick on 1 and 3, a brush on 2 and 4, quiet hats on the eighths.
    s.Add(Kick(0.3, 0.5), t0, 0.35f, 0.0f, true);
    s.Add(Kick(0.3, 0.5), t0 + 2 * kBeat, 0.3f, 0.0f, true);
    for (int b : {1, 3}) s.Add(Snare(0.2, static_cast<uint32_t>(50 + bar)), t0 + b * kBeat, 0.12f, 0.15f, true);
    for (int e = 0; e < 8; ++e)
      s.Add(HiHat(0.05, static_cast<uint32_t>(60 + e)), t0 + e * kBeat / 2, e % 2 ? 0.05f : 0.08f, 0.35f, true);
  }
  keys.Echo(kBeat * 0.75, 0.3f, 0.25f, true);
  s.Add(keys, 0.0, 1.0f, true);
  return s;
}

void GenerateInterfaceSounds(Output& out) {
  struct Job {
    const char* file;
    std::function<std::vector<uint8_t>()> make;
  };
  const std::vector<Job> jobs = {
      {"sngchg.wav", [] { return Encode(ListMove(), kClickDb); }},
      {"select.wav", [] { return Encode(SelectMusic(), kMusicDb); }},
      {"sngdecide.wav", [] { return Encode(Decide(), kChimeDb); }},
      {"ready.wav", [] { return Encode(Ready(), kChimeDb); }},
      {"fade.wav", [] { return Encode(Fade(), kClickDb); }},
      {"class_ss.wav", [] { return Encode(ClassSound(0), kChimeDb); }},
      {"class_s.wav", [] { return Encode(ClassSound(1), kChimeDb); }},
      {"class_a.wav", [] { return Encode(ClassSound(2), kChimeDb); }},
      {"class_b.wav", [] { return Encode(ClassSound(3), kChimeDb); }},
      {"class_c.wav", [] { return Encode(ClassSound(4), kChimeDb); }},
      {"class_d.wav", [] { return Encode(ClassSound(5), kChimeDb); }},
      {"class_e.wav", [] { return Encode(ClassSound(6), kChimeDb); }},
      {"selstart.wav", [] { return Encode(SelectStart(), kChimeDb); }},
      {"res_clear.wav", [] { return Encode(Cleared(), kStingDb); }},
      {"res_fail.wav", [] { return Encode(FailedSting(), kStingDb); }},
      {"ptscount.wav", [] { return Encode(CountTick(), kClickDb); }},
  };
  // Made side by side (the select music alone takes most of the time), written in order.
  const auto files = MakeSideBySide<std::vector<uint8_t>>(jobs.size(), [&](size_t i) { return jobs[i].make(); });
  for (size_t i = 0; i < jobs.size(); ++i) out.Write(std::string("wav/") + jobs[i].file, files[i]);
}

const Generator kInterfaceSounds("sounds", &GenerateInterfaceSounds);

}  // namespace
}  // namespace mkdata
