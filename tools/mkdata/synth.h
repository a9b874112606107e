// A small synthesizer for the data-folder generators: oscillators, envelopes, filters, drums,
// mixing, peak normalising and fades, written out as 16-bit PCM WAVE.
//
// Everything is deterministic (the noise comes from a fixed-seed generator), so a rebuild
// produces the same bytes and the data folder is not rewritten. Signals are floats at 44100 Hz,
// 1.0 being full scale; nothing clips until ToWav, which saturates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mkdata::synth {

inline constexpr int kRate = 44100;

using Mono = std::vector<float>;

// Seconds to frames, rounded.
size_t Frames(double seconds);
// The frequency of a MIDI note number: 69 is 440 Hz, 60 is middle C (261.63 Hz).
double NoteHz(double midi);
// Decibels of full scale to a gain and back: -6 dBFS is 0.501.
float DbToGain(double db);
double GainToDb(double gain);

// xorshift32: white noise in [-1, 1) from a fixed seed.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x9E3779B9u) : state_(seed ? seed : 1) {}
  float Next();

 private:
  uint32_t state_;
};

// ---- oscillators and envelopes --------------------------------------------------------------

enum class Wave : uint8_t { kSine, kTriangle, kSaw, kSquare, kPulse };

// Attack to 1, decay to sustain, held until the gate closes, then released to 0; seconds.
struct Envelope {
  double attack = 0.005;
  double decay = 0.1;
  double sustain = 0.7;
  double release = 0.1;
};

// A subtractive voice: unison oscillators (band-limited), a resonant low-pass whose cutoff
// follows its own decay, an amplitude envelope, optional vibrato.
struct Voice {
  Wave wave = Wave::kSaw;
  int unison = 1;            // oscillators, spread over detuneCents
  double detuneCents = 0;
  double pulseWidth = 0.5;   // for kPulse
  Envelope amp{};
  double cutoffHz = 8000;    // low-pass cutoff at rest
  double cutoffPeakHz = 0;   // extra cutoff at the start, decaying over cutoffDecay
  double cutoffDecay = 0.2;
  double resonance = 0.2;    // 0..0.95
  double vibratoHz = 0;
  double vibratoCents = 0;
  double subLevel = 0;       // a sine an octave below
};

// One note of the voice: gate held for holdSeconds, then its release; velocity scales it.
Mono Tone(const Voice& voice, double hz, double holdSeconds, float velocity = 1.0f);

// A two-operator FM bell or electric piano: the modulator at ratio times the carrier with an
// index that decays with the note, so the tone starts bright and mellows.
Mono Bell(double hz, double seconds, double ratio = 3.5, double index = 2.0, double decay = 1.5);

// A plucked string (Karplus-Strong), brightness 0..1.
Mono Pluck(double hz, double seconds, double brightness = 0.5, uint32_t seed = 1);

// ---- drums ----------------------------------------------------------------------------------

Mono Kick(double seconds = 0.35, double punch = 1.0);
Mono Snare(double seconds = 0.25, uint32_t seed = 7);
Mono HiHat(double seconds = 0.06, uint32_t seed = 11);
Mono Clap(double seconds = 0.2, uint32_t seed = 13);
// A soft noise swell, low-passed from fromHz to toHz over its length.
Mono Whoosh(double seconds, double fromHz, double toHz, uint32_t seed = 17);

// ---- filters and shaping ------------------------------------------------------------------

void LowPass(Mono& s, double cutoffHz);   // one pole
void HighPass(Mono& s, double cutoffHz);  // one pole
// A resonant state-variable band-pass centred on hz, q about 0.5..10.
void BandPass(Mono& s, double hz, double q);
// Multiplies by a curve: a raised-cosine fade over the first and the last seconds, so the
// sound starts and ends at exactly 0 and nothing clicks.
void FadeEdges(Mono& s, double inSeconds, double outSeconds);
void Scale(Mono& s, float gain);
float Peak(const Mono& s);
// Soft saturation, for warmth: tanh(drive x) / tanh(drive).
void Saturate(Mono& s, float drive);

// ---- stereo mixing --------------------------------------------------------------------------

struct Stereo {
  Mono left;
  Mono right;

  static Stereo Silence(double seconds);
  size_t Frames() const { return left.size(); }
  // Adds mono at atSeconds with a gain and an equal-power pan (-1 left, 0 centre, 1 right).
  // The buffer grows as needed, unless wrap is set: then what passes the end continues at the
  // start (a seamless loop).
  void Add(const Mono& mono, double atSeconds, float gain = 1.0f, float pan = 0.0f,
           bool wrap = false);
  // At most `frames` frames of other (all of it by default).
  void Add(const Stereo& other, double atSeconds, float gain = 1.0f, bool wrap = false,
           size_t frames = SIZE_MAX);
  float Peak() const;
  double Rms() const;
  void Scale(float gain);
  // Scales so that the loudest sample sits at dbfs.
  void NormalizePeak(double dbfs);
  void FadeEdges(double inSeconds, double outSeconds);
  // A feedback echo, alternating sides: delaySeconds apart, each repeat feedback times the one
  // before, mixed in at wet. With wrap, the repeats continue around a loop.
  void Echo(double delaySeconds, float feedback, float wet, bool wrap = false);
};

Mono Mix(const Mono& a, const Mono& b, float gainB = 1.0f);

// ---- output ---------------------------------------------------------------------------------

// 16-bit PCM WAVE at 44100 Hz, rounded and saturated.
std::vector<uint8_t> ToWav(const Mono& s);
std::vector<uint8_t> ToWav(const Stereo& s);

}  // namespace mkdata::synth
