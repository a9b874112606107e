/*
 * Renders short sounds sample by sample and encodes them as 16-bit WAV data. Each instrument
 * returns its own mono buffer, computed from time formulas, running phases or seeded noise, and
 * fades its edges to zero so that it can be dropped into a mix at any point without a click. The
 * stereo buffer gathers those sounds at given times and pans, either growing to hold them or
 * wrapping them around a loop, and echo, fades and level changes then work on the whole mix. The
 * only data the functions share is constant, so separate sounds can be rendered side by side, and
 * the same arguments give the same samples.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/encode.h"

namespace mkdata::synth {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kTwoPi = 2 * std::numbers::pi;

// sin(2 pi cycles) from a table with linear interpolation: within 1e-6 of std::sin, and many
// times faster, which keeps the whole data folder well under a second to build.
constexpr int kSinTableSize = 4096;
// Filled during static initialisation, so static initialisers in other source files must not count
// on it. The extra last entry lets the interpolation read i + 1 when i is 4095.
const std::vector<float> kSinTable = [] {
  std::vector<float> t(kSinTableSize + 1);
  for (int i = 0; i <= kSinTableSize; ++i)
    t[static_cast<size_t>(i)] = static_cast<float>(std::sin(kTwoPi * i / kSinTableSize));
  return t;
}();

inline double FastSin(double cycles) {
  // The cast truncates toward zero, so a negative phase leaves a negative fraction that is moved
  // up by one turn: -0.25 becomes 0.75, table position 3072, and gives -1.
  double frac = cycles - static_cast<double>(static_cast<int64_t>(cycles));
  if (frac < 0) frac += 1.0;
  const double u = frac * kSinTableSize;
  const int i = static_cast<int>(u);
  const float a = kSinTable[static_cast<size_t>(i)];
  const float b = kSinTable[static_cast<size_t>(i + 1)];
  return a + (b - a) * (u - i);
}

// Band-limited step correction (polyBLEP) for a phase t in [0, 1) advancing dt per sample.
double PolyBlep(double t, double dt) {
  // Just after the wrap the correction climbs from -1 to 0 within one sample step; just before it,
  // the other branch climbs from 0 to 1. Elsewhere the wave is left alone.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// One sample of the wave at phase t, where dt is the phase step that sets the width of the
// smoothed edge. The triangle has corners but no jumps, so it gets no step correction.
double Oscillator(Wave wave, double t, double dt, double pulseWidth) {
  switch (wave) {
    case Wave::kSine:
      return FastSin(t);
    case Wave::kTriangle:
      return 4.0 * std::fabs(t - 0.5) - 1.0;
    case Wave::kSaw:
      // The saw drops from 1 to -1 at the wrap. Subtracting the correction brings both sides to 0
      // there: -1 + 1 just after, 1 - 1 just before.
      return 2.0 * t - 1.0 - PolyBlep(t, dt);
    case Wave::kSquare:
    case Wave::kPulse: {
      const double pw = wave == Wave::kSquare ? 0.5 : std::clamp(pulseWidth, 0.05, 0.95);
      double v = t < pw ? 1.0 : -1.0;
      // A pulse has two edges: the rise at phase 0 adds the correction, and the fall at pw
      // subtracts it, with the phase shifted so that pw lands on 0.
      v += PolyBlep(t, dt);
      v -= PolyBlep(std::fmod(t + 1.0 - pw, 1.0), dt);
      return v;
    }
  }
  return 0.0;
}

// The envelope's level at time t (seconds) for a gate held holdSeconds.
double EnvelopeAt(const Envelope& e, double t, double holdSeconds) {
  // Attack is a straight line, then the level decays exponentially towards sustain. The time
  // constant is a third of the decay, so after decay seconds about 5% of the distance is left.
  auto gated = [&](double u) {
    if (u < e.attack) return e.attack > 0 ? u / e.attack : 1.0;
    const double tau = std::max(e.decay, 1e-4) / 3.0;
    return e.sustain + (1.0 - e.sustain) * std::exp(-(u - e.attack) / tau);
  };
  if (t < holdSeconds) return gated(t);
  // The release starts from the level actually reached, so a gate shorter than the attack does not
  // jump. With attack 0.5 and hold 0.25 it starts at 0.5, and halfway through the release it is
  // 0.5 * 0.25 = 0.125.
  const double level = gated(holdSeconds);
  const double r = e.release > 0 ? (t - holdSeconds) / e.release : 1.0;
  if (r >= 1.0) return 0.0;
  return level * (1.0 - r) * (1.0 - r);
}

// A resonant state-variable filter in trapezoidal form; stable for every cutoff below Nyquist.
struct Svf {
  // The two integrator states carry over from sample to sample and survive retuning, so the cutoff
  // can move during a note without resetting the sound.
  double ic1 = 0, ic2 = 0;
  double low = 0, band = 0;
  double a1 = 0, a2 = 0, a3 = 0;
  void Tune(double hz, double resonance) {
    // The upper limit keeps the tangent away from its pole at half the sample rate. The resonance
    // limit keeps the damping k at 0.1 or more, so the filter does not ring forever.
    hz = std::clamp(hz, 10.0, kRate * 0.45);
    const double g = std::tan(kPi * hz / kRate);
    const double k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.95);
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  void Run(double x, double hz, double resonance) {
    Tune(hz, resonance);
    Step(x);
  }
  void Step(double x) {
    // Solves both integrators for the current sample at once, using the coefficients from Tune,
    // which must therefore have run before the first step.
    const double v3 = x - ic2;
    const double v1 = a1 * ic1 + a2 * v3;
    const double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2 * v1 - ic1;
    ic2 = 2 * v2 - ic2;
    low = v2;
    band = v1;
  }
};

}  // namespace

// Rounds to the nearest frame; zero and negative times both give 0, so a negative start position
// lands at the beginning.
size_t Frames(double seconds) {
  return seconds <= 0 ? 0 : static_cast<size_t>(std::lrint(seconds * kRate));
}

// Note 69 is 440 Hz and 12 notes make an octave, so 81 gives 880. Fractional notes work too.
double NoteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

float DbToGain(double db) { return static_cast<float>(std::pow(10.0, db / 20.0)); }

// Silence has no finite level in decibels, so zero and negative gains give a floor of -200.
double GainToDb(double gain) { return gain <= 0 ? -200.0 : 20.0 * std::log10(gain); }

// An xorshift generator: the seed fixes the whole sequence. The state must not be zero, since the
// shifts would keep it at zero and the output would stay at -1.
float Noise::Next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(static_cast<double>(state_) / 2147483648.0 - 1.0);
}

// ---- oscillators ----------------------------------------------------------------------------

Mono Tone(const Voice& v, double hz, double holdSeconds, float velocity) {
  // The release rings on after the gate, so the buffer is longer than holdSeconds.
  const double total = holdSeconds + v.amp.release;
  Mono out(Frames(total));
  const int unison = std::max(1, v.unison);
  std::vector<double> phase(static_cast<size_t>(unison));
  std::vector<double> ratio(static_cast<size_t>(unison));
  for (int u = 0; u < unison; ++u) {
    // Spreads the voices evenly from -detuneCents to +detuneCents: three voices at 14 cents give
    // -14, 0 and 14. A single voice stays in tune and avoids dividing by zero.
    const double spread = unison == 1 ? 0.0 : (2.0 * u / (unison - 1) - 1.0) * v.detuneCents;
    ratio[static_cast<size_t>(u)] = std::pow(2.0, spread / 1200.0);
    // Fixed, different start phases keep the unison from starting as one loud spike.
    phase[static_cast<size_t>(u)] = std::fmod(0.37 * u, 1.0);
  }
  double subPhase = 0;
  Svf filter;
  // Pitch, cutoff and level move slowly: they are worked out every kControl samples.
  constexpr size_t kControl = 16;
  double f = hz, cutoff = v.cutoffHz, level = 0, levelStep = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    if (n % kControl == 0) {
      f = hz;
      if (v.vibratoCents > 0) {
        // Vibrato fades in over the first quarter second, as a player would add it.
        const double depth = v.vibratoCents * std::min(1.0, t / 0.25);
        f *= std::pow(2.0, depth * FastSin(v.vibratoHz * t) / 1200.0);
      }
      // The peak is added to the base cutoff rather than replacing it: 1400 with a peak of 3500
      // starts at 4900 Hz and falls back towards 1400.
      cutoff = v.cutoffHz + v.cutoffPeakHz * std::exp(-t / std::max(v.cutoffDecay, 1e-3));
      filter.Tune(cutoff, v.resonance);
      // The level runs in a straight line to the envelope's value one block ahead. Holding it for
      // 16 samples instead would be heard as a stepped, buzzing fade.
      const double next = EnvelopeAt(v.amp, t + static_cast<double>(kControl) / kRate, holdSeconds);
      level = EnvelopeAt(v.amp, t, holdSeconds);
      levelStep = (next - level) / kControl;
    }
    double x = 0;
    for (int u = 0; u < unison; ++u) {
      const double dt = f * ratio[static_cast<size_t>(u)] / kRate;
      double& p = phase[static_cast<size_t>(u)];
      x += Oscillator(v.wave, p, dt, v.pulseWidth);
      p += dt;
      if (p >= 1.0) p -= 1.0;
    }
    // Voices out of step with each other add in power rather than amplitude, so the square root
    // keeps loudness about the same for any unison count.
    x /= std::sqrt(static_cast<double>(unison));
    if (v.subLevel > 0) {
      x += v.subLevel * FastSin(subPhase);
      // Half the frequency puts the sub oscillator an octave below; using f lets it follow the
      // vibrato.
      subPhase += 0.5 * f / kRate;
      if (subPhase >= 1.0) subPhase -= 1.0;
    }
    filter.Step(x);
    out[n] = static_cast<float>(filter.low * level * velocity);
    level += levelStep;
  }
  FadeEdges(out, 0.0005, 0.002);
  return out;
}

// Frequency modulation with one sine modulator at hz * ratio. The decay is the time in which the
// level falls to about 37%, and the modulation fades in 0.35 of that, so the note starts bright
// and mellows.
Mono Bell(double hz, double seconds, double ratio, double index, double decay) {
  Mono out(Frames(seconds));
  // Both decays are exponential: one multiplication per sample each.
  const double ampStep = std::exp(-1.0 / (decay * kRate));
  const double indexStep = std::exp(-1.0 / (decay * 0.35 * kRate));
  // FastSin counts in turns, so the index in radians is divided by 2 pi.
  double amp = 1.0, i = index / kTwoPi;
  // The modulator is a pure sine: a rotating phasor, renormalised now and then.
  const double w = kTwoPi * hz * ratio / kRate;
  const double cw = std::cos(w), sw = std::sin(w);
  double mc = 1.0, ms = 0.0;
  for (size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    out[n] = static_cast<float>(amp * std::min(1.0, t / 0.002) * FastSin(hz * t + i * ms));
    // The new cosine waits in c because the sine update still needs the old one.
    const double c = mc * cw - ms * sw;
    ms = ms * cw + mc * sw;
    mc = c;
    if (n % 1024 == 1023) {
      const double r = 1.0 / std::sqrt(mc * mc + ms * ms);
      mc *= r;
      ms *= r;
    }
    amp *= ampStep;
    i *= indexStep;
  }
  FadeEdges(out, 0.0, std::min(0.05, seconds * 0.3));
  return out;
}

// A plucked string: a ring of noise one period long is read out again and again, and each pass
// averages neighbours, which dulls the high partials first. The loss is applied once per pass, and
// there are seconds * hz passes, so it multiplies up to 0.001 by the end: 90 passes give about
// 0.926 each.
Mono Pluck(double hz, double seconds, double brightness, uint32_t seed) {
  Mono out(Frames(seconds));
  // The averaging filter adds half a sample of delay.
  const size_t period = std::max<size_t>(2, static_cast<size_t>(std::lrint(kRate / hz - 0.5)));
  std::vector<double> ring(period);
  Noise noise(seed);
  // A softer excitation gives a darker string.
  const double smooth = std::clamp(1.0 - brightness, 0.0, 0.95);
  double last = 0;
  for (double& r : ring) {
    last = smooth * last + (1.0 - smooth) * noise.Next();
    r = last;
  }
  double mean = 0;
  for (double r : ring) mean += r;
  mean /= static_cast<double>(period);
  for (double& r : ring) r -= mean;  // no offset to thump at the start
  // Per-sample loss so that the note dies away over about its length.
  const double loss = std::pow(0.001, 1.0 / (seconds * hz));
  size_t i = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    const size_t j = (i + 1) % period;
    const double y = 0.5 * (ring[i] + ring[j]) * loss;
    out[n] = static_cast<float>(ring[i]);
    ring[i] = y;
    i = j;
  }
  HighPass(out, 40);
  FadeEdges(out, 0.001, std::min(0.08, seconds * 0.3));
  return out;
}

// ---- drums ----------------------------------------------------------------------------------

Mono Kick(double seconds, double punch) {
  Mono out(Frames(seconds));
  double phase = 0;
  Noise noise(3);
  double clickLp = 0;
  for (size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    const double f = 48.0 + 110.0 * punch * std::exp(-t / 0.035);
    // The pitch falls during the hit, so the phase is summed step by step; multiplying the current
    // frequency by t would bend the sweep. With punch 0.8 it starts at 136 Hz and settles towards
    // 48.
    phase += f / kRate;
    const double body = FastSin(phase) * std::exp(-t / (seconds * 0.35));
    clickLp = 0.6 * clickLp + 0.4 * noise.Next();
    const double click = clickLp * std::exp(-t / 0.004) * 0.5 * punch;
    out[n] = static_cast<float>(body + click);
  }
  FadeEdges(out, 0.0003, std::min(0.05, seconds * 0.3));
  return out;
}

// Two fixed sines form the drum body, which dies in the same time whatever the length; only the
// noise rattle stretches with seconds.
Mono Snare(double seconds, uint32_t seed) {
  Mono tone(Frames(seconds));
  Mono rattle(Frames(seconds));
  Noise noise(seed);
  for (size_t n = 0; n < tone.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    tone[n] = static_cast<float>((FastSin(185 * t) + 0.6 * FastSin(330 * t)) *
                                 std::exp(-t / 0.045));
    rattle[n] = static_cast<float>(noise.Next() * std::exp(-t / (seconds * 0.28)));
  }
  HighPass(rattle, 1200);
  BandPass(rattle, 4500, 0.7);
  Mono out = Mix(tone, rattle, 1.4f);
  FadeEdges(out, 0.0003, std::min(0.05, seconds * 0.3));
  return out;
}

Mono HiHat(double seconds, uint32_t seed) {
  Mono out(Frames(seconds));
  Noise noise(seed);
  for (size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    out[n] = static_cast<float>(noise.Next() * std::exp(-t / (seconds * 0.3)));
  }
  // Each pass is a gentle one-pole filter, so two are chained for a steeper cut of the lows.
  HighPass(out, 6000);
  HighPass(out, 6000);
  BandPass(out, 10000, 0.8);
  FadeEdges(out, 0.0002, std::min(0.02, seconds * 0.3));
  return out;
}

Mono Clap(double seconds, uint32_t seed) {
  Mono out(Frames(seconds));
  Noise noise(seed);
  for (size_t n = 0; n < out.size(); ++n) {
    const double t = static_cast<double>(n) / kRate;
    // Three quick hands, then the room.
    double env = 0;
    for (int k = 0; k < 3; ++k) {
      const double tk = t - 0.011 * k;
      // Taking the larger envelope instead of the sum keeps overlapping hands from rising above 1.
      if (tk >= 0) env = std::max(env, std::exp(-tk / 0.006));
    }
    if (t >= 0.022) env = std::max(env, 0.7 * std::exp(-(t - 0.022) / (seconds * 0.3)));
    out[n] = static_cast<float>(noise.Next() * env);
  }
  BandPass(out, 1300, 1.2);
  FadeEdges(out, 0.0002, std::min(0.04, seconds * 0.3));
  return out;
}

Mono Whoosh(double seconds, double fromHz, double toHz, uint32_t seed) {
  Mono out(Frames(seconds));
  Noise noise(seed);
  Svf filter;
  for (size_t n = 0; n < out.size(); ++n) {
    const double u = static_cast<double>(n) / static_cast<double>(out.size());
    // The frequency moves by equal ratios, so it sounds like an even glide: from 2000 to 8000 Hz
    // the midpoint is 4000. Both ends must be above zero.
    if (n % 16 == 0) filter.Tune(fromHz * std::pow(toHz / fromHz, u), 0.5);
    filter.Step(noise.Next());
    // Half a sine turn over the length gives a swell from silence to full and back.
    out[n] = static_cast<float>(filter.band * FastSin(0.5 * u));
  }
  FadeEdges(out, 0.002, 0.002);
  return out;
}

// ---- filters --------------------------------------------------------------------------------

void LowPass(Mono& s, double cutoffHz) {
  // The share of the gap to the input closed on each sample; a higher cutoff brings it nearer to
  // 1.
  const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
  double y = 0;
  for (float& x : s) {
    y += a * (x - y);
    x = static_cast<float>(y);
  }
}

// Follows the slow part with the same one-pole step as LowPass and keeps what is left over.
void HighPass(Mono& s, double cutoffHz) {
  const double a = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate);
  double low = 0;
  for (float& x : s) {
    low += a * (x - low);
    x = static_cast<float>(x - low);
  }
}

void BandPass(Mono& s, double hz, double q) {
  Svf filter;
  // Makes the filter's damping equal to 1 / q: q 0.8 gives resonance 0.375 and damping 1.25. The
  // limits hold q between 0.5 and 10. The band output is not rescaled, so the gain at hz is about
  // q.
  const double resonance = std::clamp(1.0 - 0.5 / std::max(q, 0.5), 0.0, 0.95);
  filter.Tune(hz, resonance);
  for (float& x : s) {
    filter.Step(x);
    x = static_cast<float>(filter.band);
  }
}

void FadeEdges(Mono& s, double inSeconds, double outSeconds) {
  if (s.empty()) return;
  const size_t n = s.size();
  // Fades longer than the sound are cut to its length; where the two overlap, both gains apply.
  const size_t in = std::min(n, Frames(inSeconds));
  const size_t out = std::min(n, Frames(outSeconds));
  for (size_t i = 0; i < in; ++i)
    s[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(in)));
  for (size_t i = 0; i < out; ++i)
    s[n - 1 - i] *=
        static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(out)));
  // The ends themselves are silent whatever the fade lengths.
  s.front() = 0;
  s.back() = 0;
}

void Scale(Mono& s, float gain) {
  for (float& x : s) x *= gain;
}

float Peak(const Mono& s) {
  float p = 0;
  for (float x : s) p = std::max(p, std::fabs(x));
  return p;
}

// Dividing by tanh(drive) keeps an input of 1 at 1 while quieter samples are lifted: with drive 2,
// 0.5 becomes about 0.79. The drive must not be zero.
void Saturate(Mono& s, float drive) {
  const double norm = std::tanh(static_cast<double>(drive));
  for (float& x : s) x = static_cast<float>(std::tanh(drive * x) / norm);
}

Mono Mix(const Mono& a, const Mono& b, float gainB) {
  Mono out(std::max(a.size(), b.size()));
  for (size_t i = 0; i < a.size(); ++i) out[i] += a[i];
  for (size_t i = 0; i < b.size(); ++i) out[i] += gainB * b[i];
  return out;
}

// ---- stereo -------------------------------------------------------------------------------

Stereo Stereo::Silence(double seconds) {
  Stereo s;
  // Both channels must stay the same length: the other methods take the size from the left one and
  // index both with it.
  s.left.assign(synth::Frames(seconds), 0.0f);
  s.right.assign(s.left.size(), 0.0f);
  return s;
}

// Pan runs from -1 (left) to 1 (right). The centre leaves the gain as it is on both sides, while a
// hard pan gives about 1.41 on one side and 0 on the other. Without wrap the buffer grows to fit;
// with wrap its length is fixed, and an empty buffer takes nothing.
void Stereo::Add(const Mono& mono, double atSeconds, float gain, float pan, bool wrap) {
  const double angle = (std::clamp(static_cast<double>(pan), -1.0, 1.0) + 1.0) * kPi / 4;
  // Equal power, with the centre at full level on both sides.
  const float gl = gain * static_cast<float>(std::cos(angle) * std::numbers::sqrt2);
  const float gr = gain * static_cast<float>(std::sin(angle) * std::numbers::sqrt2);
  const size_t at = synth::Frames(atSeconds);
  if (!wrap && at + mono.size() > left.size()) {
    left.resize(at + mono.size(), 0.0f);
    right.resize(left.size(), 0.0f);
  }
  const size_t n = left.size();
  if (n == 0) return;
  for (size_t i = 0; i < mono.size(); ++i) {
    // In a 100-frame loop, a 20-frame sound at 90 fills 90 to 99 and then 0 to 9. Without wrap the
    // buffer has already grown, so the remainder changes nothing.
    const size_t j = (at + i) % n;
    left[j] += gl * mono[i];
    right[j] += gr * mono[i];
  }
}

// Mixes in at most the first `frames` frames of the other buffer, with its own left and right
// balance kept.
void Stereo::Add(const Stereo& other, double atSeconds, float gain, bool wrap, size_t frames) {
  const size_t at = synth::Frames(atSeconds);
  const size_t count = std::min(frames, other.Frames());
  if (!wrap && at + count > left.size()) {
    left.resize(at + count, 0.0f);
    right.resize(left.size(), 0.0f);
  }
  const size_t n = left.size();
  if (n == 0) return;
  if (!wrap) {
    for (size_t i = 0; i < count; ++i) {
      left[at + i] += gain * other.left[i];
      right[at + i] += gain * other.right[i];
    }
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t j = (at + i) % n;
    left[j] += gain * other.left[i];
    right[j] += gain * other.right[i];
  }
}

float Stereo::Peak() const { return std::max(synth::Peak(left), synth::Peak(right)); }

double Stereo::Rms() const {
  if (left.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < left.size(); ++i)
    sum += static_cast<double>(left[i]) * left[i] + static_cast<double>(right[i]) * right[i];
  return std::sqrt(sum / (2.0 * static_cast<double>(left.size())));
}

void Stereo::Scale(float gain) {
  synth::Scale(left, gain);
  synth::Scale(right, gain);
}

// One gain from the louder channel serves both, so the stereo balance holds; silence is left as it
// is.
void Stereo::NormalizePeak(double dbfs) {
  const float p = Peak();
  if (p > 0) Scale(DbToGain(dbfs) / p);
}

void Stereo::FadeEdges(double inSeconds, double outSeconds) {
  synth::FadeEdges(left, inSeconds, outSeconds);
  synth::FadeEdges(right, inSeconds, outSeconds);
}

// Without wrap the buffer gets longer, so an end fade has to come after this call to fall on the
// real end. With wrap the length stays, and the delay must not exceed it.
void Stereo::Echo(double delaySeconds, float feedback, float wet, bool wrap) {
  const size_t d = std::max<size_t>(1, synth::Frames(delaySeconds));
  size_t n = left.size();
  if (!wrap) {
    // Room for the repeats to die away (to about -60 dB).
    const double repeats = std::log(0.001) / std::log(std::max(0.05f, std::min(feedback, 0.95f)));
    // With feedback 0.3 the repeats come to 5.74, so the tail is 6 delays long. The limits on
    // feedback above keep the logarithm away from 0 and 1.
    const size_t tail = static_cast<size_t>(repeats + 1) * d;
    left.resize(n + tail, 0.0f);
    right.resize(n + tail, 0.0f);
    n = left.size();
  }
  // Ping-pong: the first repeat on the left, the next on the right, and so on. Around a loop the
  // state settles after a few passes; the last pass is the one kept.
  std::vector<float> aL(n, 0.0f), aR(n, 0.0f);
  const int passes = wrap ? 4 : 1;
  for (int pass = 0; pass < passes; ++pass) {
    for (size_t i = 0; i < n; ++i) {
      const bool before = i < d;
      if (before && !wrap) continue;
      // In a loop, the first d frames hear the end of the buffer, which holds the echoes of the
      // previous pass.
      const size_t j = before ? i + n - d : i - d;
      // The input is read from the untouched mix, since the echo is added only after the last
      // pass; adding it earlier would feed it back twice.
      const float dry = 0.5f * (left[j] + right[j]);
      aL[i] = dry + feedback * aR[j];
      aR[i] = feedback * aL[j];
    }
  }
  for (size_t i = 0; i < n; ++i) {
    left[i] += wet * aL[i];
    right[i] += wet * aR[i];
  }
}

// ---- output ---------------------------------------------------------------------------------

namespace {
int16_t ToSample(float x) {
  // Samples beyond full scale are clipped: 1.2 becomes 39320 and is held at 32767, where a bare
  // cast to 16 bits would flip its sign.
  const long v = std::lrint(static_cast<double>(x) * 32767.0);
  return static_cast<int16_t>(std::clamp(v, -32768L, 32767L));
}
}  // namespace

std::vector<uint8_t> ToWav(const Mono& s) {
  std::vector<int16_t> pcm(s.size());
  for (size_t i = 0; i < s.size(); ++i) pcm[i] = ToSample(s[i]);
  return platform::EncodeWav16(pcm, 1, kRate);
}

std::vector<uint8_t> ToWav(const Stereo& s) {
  std::vector<int16_t> pcm(2 * s.Frames());
  for (size_t i = 0; i < s.Frames(); ++i) {
    // Frames are interleaved, left sample first, to match the channel count of 2 passed below.
    pcm[2 * i] = ToSample(s.left[i]);
    pcm[2 * i + 1] = ToSample(s.right[i]);
  }
  return platform::EncodeWav16(pcm, 2, kRate);
}

}  // namespace mkdata::synth
