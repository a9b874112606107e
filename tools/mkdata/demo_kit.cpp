/*
 * Turns score text and placed objects into a chart and its sound files, all in memory. Put stores
 * each object at a running position of 192 to a measure, and ChartText, TimeAt and ModelMix all
 * read that one event list. PutMelody parses a score, picks lanes by scale degree and makes each
 * key sound when first needed; PutPattern places background hits. Render comes last: it mixes the
 * whole song to find its level, scales the sound bank and returns the finished files.
 */
#include "demo_kit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace mkdata::demo {

// The first character is a hexadecimal digit, the second base 36: 36 gives "10", and 575 (15 * 36
// + 35) gives "FZ". At 576 the first digit wraps round to "00".
std::string IdText(int id) {
  const char* digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::string s;
  s += digits[(id / 36) % 16];
  s += digits[id % 36];
  return s;
}

// ---- score notation -------------------------------------------------------------------------

namespace {

bool ParsePitch(std::string_view t, double& midi) {
  if (t.empty()) return false;
  static const int kPitchClass[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  // Folds case, so a leading "b" is the note B; only after the letter does it mean flat.
  const char letter = static_cast<char>(t[0] & ~0x20);
  if (letter < 'A' || letter > 'G') return false;
  int pc = kPitchClass[letter - 'A'];
  size_t i = 1;
  if (i < t.size() && t[i] == '#') {
    ++pc;
    ++i;
  } else if (i < t.size() && t[i] == 'b') {
    --pc;
    ++i;
  }
  if (i >= t.size()) return false;
  int octave = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    octave = octave * 10 + (t[i] - '0');
  }
  // pc may be -1 or 12 here and is not wrapped, so an accidental can cross the octave: Cb4 is 5 *
  // 12 - 1 = 59, the same as B3.
  midi = (octave + 1) * 12 + pc;
  return true;
}

// Empty pieces are dropped, so every part has at least one character. The parts are views into s,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= s.size()) {
    const size_t at = s.find(sep, start);
    const size_t end = at == std::string_view::npos ? s.size() : at;
    if (end > start) parts.push_back(s.substr(start, end - start));
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

std::vector<ScoreNote> ParseScore(std::string_view score) {
  std::vector<ScoreNote> notes;
  double beat = 0;
  double length = 1;
  // Bar lines stand on their own even when written against a note.
  std::string text;
  for (char c : score) {
    if (c == '|') {
      text += " | ";
    } else {
      text += c == '\n' ? ' ' : c;
    }
  }
  for (std::string_view token : Split(text, ' ')) {
    if (token == "|") {
      // A bar line that does not fall on a bar is a slip in the score.
      if (std::fmod(beat, 4.0) != 0)
        std::fprintf(stderr, "mkdata: a demo score's bar line falls at beat %g\n", beat);
      continue;
    }
    ScoreNote note;
    // The mark comes off first, so that "C5~" leaves a pitch ParsePitch can read.
    if (token.back() == '~') {
      note.held = true;
      token.remove_suffix(1);
    }
    const size_t colon = token.find(':');
    if (colon != std::string_view::npos) {
      // A rest's length carries over too: in "r:0.5 E5" the E5 also lasts half a beat.
      length = std::strtod(std::string(token.substr(colon + 1)).c_str(), nullptr);
      token = token.substr(0, colon);
    }
    note.beat = beat;
    note.length = length;
    // A rest adds no ScoreNote and only moves beat on. An unreadable pitch is left out, but its
    // note still takes its time, so later notes do not shift.
    if (token != "r") {
      for (std::string_view p : Split(token, '+')) {
        double midi = 0;
        if (ParsePitch(p, midi)) {
          note.pitches.push_back(midi);
        } else {
          std::fprintf(stderr, "mkdata: bad note %.*s in a demo score\n", static_cast<int>(p.size()), p.data());
        }
      }
      notes.push_back(note);
    }
    beat += length;
  }
  return notes;
}

int KeyScale::Degree(double midi) const {
  const int m = static_cast<int>(std::lrint(midi));
  // A negative difference leaves a negative remainder, hence the second round: -2 becomes 10. With
  // tonic 9, MIDI 60 gives 51 % 12 = 3.
  const int pc = ((m - tonic) % 12 + 12) % 12;
  for (size_t i = 0; i < steps.size(); ++i)
    if (steps[i] == pc) return static_cast<int>(i);
  return -1;
}

// ---- the song -------------------------------------------------------------------------------

Song::Song(std::string folder, std::string file, double bpm)
    : folder_(std::move(folder)), file_(std::move(file)), bpm_(bpm) {}

void Song::Header(const std::string& key, const std::string& value) { header_.emplace_back(key, value); }

// The file name is the cache key: for a known name neither make nor key is looked at, so a name
// must tell apart everything that changes the sound.
int Song::Sound(const std::string& file, const std::function<synth::Stereo()>& make, bool key) {
  if (auto it = soundIds_.find(file); it != soundIds_.end()) return it->second;
  return AddSound(file, make(), true, key);
}

int Song::MonoSound(const std::string& file, const std::function<synth::Mono()>& make, bool key) {
  if (auto it = soundIds_.find(file); it != soundIds_.end()) return it->second;
  synth::Stereo samples;
  samples.left = make();
  // Both channels are filled so that the mix can treat mono and stereo sounds alike; Render then
  // writes only the left one.
  samples.right = samples.left;
  return AddSound(file, std::move(samples), false, key);
}

int Song::AddSound(const std::string& file, synth::Stereo samples, bool stereo, bool key) {
  BankSound s;
  s.file = file;
  s.samples = std::move(samples);
  s.stereo = stereo;
  s.key = key;
  sounds_.push_back(std::move(s));
  // Counted after the push, so identifiers start at 1 and 0 is left to mean no sound.
  const int id = static_cast<int>(sounds_.size());
  soundIds_[file] = id;
  return id;
}

int Song::Image(const std::string& file) {
  images_.push_back(file);
  return static_cast<int>(images_.size());
}

void Song::Put(int measure, double beat, int channel, int value) {
  // Beat 3.75 is offset 180. A beat of 4 or more runs on into the next measure, since ChartText
  // gets the measure back by dividing pos by 192.
  const int offset = static_cast<int>(std::lrint(beat * 48));
  events_.push_back(ChartEvent{measure * 192 + offset, channel, value});
}

void Song::TempoByTable(int measure, double beat, int number, double bpm) {
  // Using a number again with another tempo also changes the earlier events that refer to it.
  tempoTable_[number] = bpm;
  Put(measure, beat, 8, number);
}

void Song::Stop(int measure, double beat, int number, int length192) {
  stopTable_[number] = length192;
  Put(measure, beat, 9, number);
}

// Only changes strictly before pos count, so an object placed exactly at a stop sounds before the
// hold.
double Song::TimeAt(int32_t pos) const {
  std::vector<ChartEvent> changes;
  for (const ChartEvent& e : events_)
    if ((e.channel == 3 || e.channel == 8 || e.channel == 9) && e.pos < pos) changes.push_back(e);
  // Events are kept in call order, not chart order. Stability matters when a tempo change and a
  // stop share a position: call order decides which tempo times the stop.
  std::stable_sort(changes.begin(), changes.end(),
                   [](const ChartEvent& a, const ChartEvent& b) { return a.pos < b.pos; });
  // 48 positions to a beat.
  double t = 0, bpm = bpm_;
  int32_t at = 0;
  for (const ChartEvent& e : changes) {
    // The stretch up to a change runs at the tempo before it, so time is added before bpm is set.
    // At 120 BPM a measure takes 192 * 60 / 120 / 48 = 2 s.
    t += (e.pos - at) * 60.0 / bpm / 48.0;
    at = e.pos;
    if (e.channel == 3) bpm = e.value;
    // at() throws for a number without an entry, so channels 8 and 9 need TempoByTable and Stop,
    // not a bare Put.
    if (e.channel == 8) bpm = tempoTable_.at(e.value);
    // A stop of 192 at 120 BPM holds for 2 s.
    if (e.channel == 9) t += stopTable_.at(e.value) * 1.25 / bpm;
  }
  return t + (pos - at) * 60.0 / bpm / 48.0;
}

std::string Song::ChartText() const {
  std::string s;
  auto line = [&](const std::string& text) { s += text + "\r\n"; };
  line("#PLAYER " + std::to_string(player_));
  for (const auto& [key, value] : header_) line("#" + key + " " + value);
  for (size_t i = 0; i < sounds_.size(); ++i) line("#WAV" + IdText(static_cast<int>(i) + 1) + " " + sounds_[i].file);
  for (size_t i = 0; i < images_.size(); ++i) line("#BMP" + IdText(static_cast<int>(i) + 1) + " " + images_[i]);
  char buf[64];
  for (const auto& [number, bpm] : tempoTable_) {
    std::snprintf(buf, sizeof buf, "#BPM%02X %g", number, bpm);
    line(buf);
  }
  for (const auto& [number, length] : stopTable_) {
    std::snprintf(buf, sizeof buf, "#STOP%02X %d", number, length);
    line(buf);
  }

  // Objects by measure and channel; several objects at one place of a channel (background
  // sounds struck together) go on lines of their own.
  std::map<std::pair<int, int>, std::vector<ChartEvent>> groups;
  for (const ChartEvent& e : events_) groups[{e.pos / 192, e.channel}].push_back(e);
  for (auto& [key, list] : groups) {
    const auto [measure, channel] = key;
    // Background sounds get a line per sound (the kick's line, the snare's...), easier to read.
    if (channel == 1) {
      std::stable_sort(list.begin(), list.end(),
                       [](const ChartEvent& a, const ChartEvent& b) { return a.value < b.value; });
    }
    std::vector<std::vector<ChartEvent>> layers;
    for (const ChartEvent& e : list) {
      // First fit: an object joins the first line with nothing at its position and, on channel 1,
      // with the same sound.
      size_t layer = 0;
      while (layer < layers.size() &&
             (std::any_of(layers[layer].begin(), layers[layer].end(),
                          [&](const ChartEvent& o) { return o.pos == e.pos; }) ||
              (channel == 1 && layers[layer].front().value != e.value)))
        ++layer;
      if (layer == layers.size()) layers.emplace_back();
      layers[layer].push_back(e);
    }
    for (const auto& layer : layers) {
      // Finds the coarsest grid that hits every object. Positions 0, 48, 96 and 144 give g = 48
      // and 4 slots; a lone object at 180 gives g = 12, 16 slots, and lands in slot 15.
      int g = 192;
      for (const ChartEvent& e : layer) g = std::gcd(g, e.pos % 192);
      const int slots = 192 / g;
      std::vector<std::string> data(static_cast<size_t>(slots), "00");
      for (const ChartEvent& e : layer) {
        std::string v;
        // Channel 3 carries the tempo itself: 150 is written "96", and two digits reach only to
        // 255.
        if (channel == 3 || channel == 8 || channel == 9) {
          std::snprintf(buf, sizeof buf, "%02X", e.value);
          v = buf;
        } else {
          v = IdText(e.value);
        }
        data[static_cast<size_t>((e.pos % 192) / g)] = v;
      }
      std::snprintf(buf, sizeof buf, "#%03d%02d:", measure, channel);
      std::string text = buf;
      for (const auto& d : data) text += d;
      line(text);
    }
  }
  return s;
}

Song::MixModel Song::ModelMix() const {
  struct Trigger {
    double time;
    int id;
  };
  std::vector<Trigger> triggers;
  std::vector<ChartEvent> sorted = events_;
  // Chart order is needed twice: long-note starts and ends pair by turns, and the backward pass
  // below expects later plays at higher indexes.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const ChartEvent& a, const ChartEvent& b) { return a.pos < b.pos; });
  std::map<int, bool> lnOpen;
  for (const ChartEvent& e : sorted) {
    const int c = e.channel;
    bool plays = c == 1 || (c >= 11 && c <= 29 && c != 17 && c != 27);
    if (c > 50 && c < 70) {
      // Long-note channels alternate start and end; only the start sounds.
      plays = !lnOpen[c];
      lnOpen[c] = !lnOpen[c];
    }
    // Checked after the long-note state has flipped, so a dropped value cannot upset the pairing.
    // An end marker such as 575 also drops out here while the bank has fewer sounds.
    if (!plays || e.value < 1 || e.value > static_cast<int>(sounds_.size())) continue;
    triggers.push_back(Trigger{TimeAt(e.pos), e.value});
  }
  // A sound played again restarts its one voice: the earlier play ends there.
  std::map<int, double> nextStart;
  std::vector<double> until(triggers.size(), 1e9);
  // Going backwards, nextStart holds the following play of the same sound: plays at 1, 1.5 and 3 s
  // end at 1.5, 3 and 1e9, the last meaning uncut.
  for (size_t i = triggers.size(); i-- > 0;) {
    auto it = nextStart.find(triggers[i].id);
    if (it != nextStart.end()) until[i] = it->second;
    nextStart[triggers[i].id] = triggers[i].time;
  }
  MixModel mix;
  for (size_t i = 0; i < triggers.size(); ++i) {
    const BankSound& s = sounds_[static_cast<size_t>(triggers[i].id - 1)];
    const size_t keep = synth::Frames(until[i] - triggers[i].time);
    (s.key ? mix.keys : mix.background).Add(s.samples, triggers[i].time, 1.0f, false, keep);
  }
  return mix;
}

std::vector<Song::File> Song::Render(double peakDb) {
  // The bank is scaled in place and the chart is written from what is there now, so headers,
  // sounds and objects must all be in before this call.
  MixModel mix = ModelMix();
  // The keys must be heard over the background: a background louder than them (by RMS over
  // the song) is brought down to their level.
  const double keysRms = mix.keys.Rms(), backgroundRms = mix.background.Rms();
  const float backgroundGain =
      backgroundRms > keysRms && backgroundRms > 0 ? static_cast<float>(keysRms / backgroundRms) : 1.0f;
  // Scaled before summing, so the peak is measured on the same balance that the files get below.
  mix.background.Scale(backgroundGain);
  synth::Stereo all = mix.background;
  all.Add(mix.keys, 0.0);
  const float peak = all.Peak();
  // One gain for all sounds keeps their balance; a silent mix keeps 1 instead of dividing by zero.
  const float gain = peak > 0 ? synth::DbToGain(peakDb) / peak : 1.0f;
  const std::string dir = "demo/" + folder_ + "/";
  std::vector<File> files;
  for (BankSound& s : sounds_) {
    s.samples.Scale(s.key ? gain : gain * backgroundGain);
    files.push_back({dir + s.file, s.stereo ? synth::ToWav(s.samples) : synth::ToWav(s.samples.left)});
  }
  const std::string chart = ChartText();
  files.push_back({dir + file_, std::vector<uint8_t>(chart.begin(), chart.end())});
  return files;
}

// ---- melodies and patterns --------------------------------------------------------------------

double PutMelody(Song& song, int measure, double beat, std::string_view score, const MelodyStyle& style) {
  const std::vector<ScoreNote> notes = ParseScore(score);
  // Sound lengths follow the song's starting tempo, even where a tempo change is in force.
  const double secondsPerBeat = 60.0 / song.Bpm();
  // An object `at` beats from the start of `measure`: in the measure that beat falls in.
  auto putAt = [&](double at, int channel, int value) {
    // Beat 5.5 from measure 3 becomes beat 1.5 of measure 4.
    song.Put(measure + static_cast<int>(std::floor(at / 4)), at - 4 * std::floor(at / 4), channel, value);
  };
  double end = 0;
  for (const ScoreNote& n : notes) {
    const double at = beat + n.beat;
    // Measured from the score's start, without the beat offset; a rest at the end is not counted.
    end = std::max(end, n.beat + n.length);
    for (double midi : n.pitches) {
      const int degree = style.scale.Degree(midi);
      if (degree < 0) {
        std::fprintf(stderr, "mkdata: demo note %g is outside its scale\n", midi);
        continue;
      }
      // Octaves share a lane: in A minor, A4 and A5 are both degree 0.
      const int lane = style.lanes[degree % style.laneCount];
      // A plain note's sound is a short or a long one, so that a melody shares them; a long
      // note's sound lasts its length (to a quarter beat).
      const bool held = n.held && style.longNotes != 0;
      // A plain note of 0.5 beats gets the half-beat sound, and one of 1.5 the one-beat sound; a
      // held 3.5 keeps its 3.5.
      const double beats = held ? std::max(0.25, std::round(n.length * 4) / 4) : n.length < 1 ? 0.5 : 1.0;
      const double seconds = beats * secondsPerBeat;
      char name[64];
      // Pitch and quarter beats make the name, so equal notes share one sound: a plain one-beat A4
      // is "key_069_004.wav" under the default prefix. Different voices in one song need different
      // prefixes.
      std::snprintf(name, sizeof name, "%s_%03d_%03d.wav", style.soundPrefix.c_str(),
                    static_cast<int>(midi), static_cast<int>(beats * 4));
      const int id = song.MonoSound(name, [&] { return style.voice(midi, seconds); }, true);
      if (held && style.longNotes == 1) {
        // Adding 40 maps lanes 11-19 to 51-59 and 21-29 to 61-69. Both ends carry the same
        // identifier, and ModelMix sounds only the first.
        putAt(at, lane + 40, id);
        putAt(at + n.length, lane + 40, id);
      } else if (held && style.longNotes == 2) {
        putAt(at, lane, id);
        putAt(at + n.length, lane, style.lnObjId);
      } else {
        putAt(at, lane, id);
      }
    }
  }
  return end;
}

// The pattern's length sets the step: 16 characters are 0.25 beats apart, so index 4 falls on beat
// 1. An empty pattern places nothing, which callers use for silent bars.
void PutPattern(Song& song, int measure, std::string_view pattern, int id, int softId) {
  const double step = 4.0 / static_cast<double>(pattern.size());
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == 'x') song.Put(measure, step * static_cast<double>(i), 1, id);
    if (pattern[i] == 'o' && softId) song.Put(measure, step * static_cast<double>(i), 1, softId);
  }
}

}  // namespace mkdata::demo
