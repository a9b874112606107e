/*
 * Plays sounds through mixer buffers and keeps them in keyed collections. Loadfile fills mvarDesc
 * and sets mvarEnabled on success; that flag and a non-null cdsBuffer together gate the cursor,
 * volume, rate and play calls, which otherwise do nothing or return 0. mvarPaused and mvarLooping
 * carry a sound through bufferPause and bufferResume. KeyLike picks the sounds for the pattern
 * operations. tbcSounds holds its sounds twice, in insertion order in mCol and by upper-cased key
 * in index_, so the two must change together.
 */
#include "media/sound.h"

#include <cmath>
#include <limits>

#include "core/log.h"
#include "media/sound_device.h"
#include "media/sound_load.h"
#include "platform/numbers.h"
#include "platform/text.h"

namespace media {

tclsSound::~tclsSound() {
  cdsBuffer.reset();
  core::DebugLog("+ Released: " + Key);
}

// Checks only the buffer, not mvarEnabled. A caller has to read *error to tell a failed call from
// an idle buffer, as both return 0.
int32_t tclsSound::Status(int32_t* error) const {
  uint32_t status = 0;
  int32_t err = cdsBuffer ? cdsBuffer->GetStatus(status) : kDsErrInvalidCall;
  if (error) *error = err;
  return err == platform::kAudioOk ? static_cast<int32_t>(status) : 0;
}

int32_t tclsSound::CurrentPosition() const {
  // Enabled also guarantees a non-zero divisor below, because Loadfile sets it only when
  // avgBytesPerSec is not 0.
  if (!mvarEnabled || !cdsBuffer) return 0;
  uint32_t bytes = 0;
  if (cdsBuffer->GetCurrentPosition(bytes) != platform::kAudioOk) return 0;
  // 88200 bytes at 176400 bytes per second -> 500 ms.
  return platform::RoundHalfEven32(static_cast<double>(bytes) /
                                   mvarDesc.format.avgBytesPerSec * 1000.0);
}

void tclsSound::CurrentPosition(int32_t ms) {
  if (!mvarEnabled || !cdsBuffer || ms < 0) return;
  // In 64 bits: 20000 ms at 176400 bytes per second is 3528000 bytes, past 32 bits on the way.
  int64_t bytes = static_cast<int64_t>(ms) * mvarDesc.format.avgBytesPerSec / 1000;
  // A position past the end becomes the last byte: 600 ms in an 88200-byte buffer at 176400 bytes
  // per second gives 105840, which is cut to 88199.
  if (bytes > static_cast<int64_t>(mvarDesc.bufferBytes)) {
    bytes = static_cast<int64_t>(mvarDesc.bufferBytes) - 1;
  }
  cdsBuffer->SetCurrentPosition(static_cast<uint32_t>(bytes));  // lands on a frame
}

int32_t tclsSound::CurrentPositionB() const {
  if (!mvarEnabled || !cdsBuffer) return 0;
  uint32_t bytes = 0;
  if (cdsBuffer->GetCurrentPosition(bytes) != platform::kAudioOk) return 0;
  return static_cast<int32_t>(bytes);
}

void tclsSound::CurrentPositionB(int32_t bytes) {
  if (!mvarEnabled || !cdsBuffer || bytes < 0) return;
  cdsBuffer->SetCurrentPosition(static_cast<uint32_t>(bytes));
}

int32_t tclsSound::CurrentVolume() const {
  if (!mvarEnabled || !cdsBuffer) return 0;
  int32_t v = 0;
  cdsBuffer->GetVolume(v);
  return v;
}

void tclsSound::CurrentVolume(int32_t volume) {
  if (!mvarEnabled || !cdsBuffer) return;
  cdsBuffer->SetVolume(volume);  // a value outside -10000..0 is refused and the old one kept
}

void tclsSound::bufferPlay(bool fromStart, int32_t loopMode) {
  if (!mvarEnabled || !cdsBuffer) return;
  mvarPaused = false;
  cdsBuffer->Stop();
  if (fromStart) {
    // A failed rewind is only logged; the sound then plays from wherever the cursor stands.
    if (int32_t err = cdsBuffer->SetCurrentPosition(0); err != platform::kAudioOk) {
      core::DebugLog("- seek 0 failed: " + Key);
      core::DebugLog(DSErrorText(err));
    }
  }
  // Mode 1 reads mvarLooping before the next line overwrites it: a sound started with -1, paused
  // and resumed with 1 becomes -1 again and goes on looping.
  if (loopMode == 1) loopMode = mvarLooping ? -1 : 0;
  mvarLooping = loopMode == -1;
  if (int32_t err = cdsBuffer->Play(mvarLooping); err != platform::kAudioOk) {
    core::DebugLog("- play failed: " + Key);
    core::DebugLog(DSErrorText(err));
  }
}

void tclsSound::setScale(float factor) {
  // 44100 Hz x 0.5 -> 22050 Hz; a product outside 32 bits gives 0, the buffer's own rate.
  const double product = static_cast<double>(mvarFmtHz) * static_cast<double>(factor);
  int32_t frequency = 0;
  // Tested before rounding so that the result fits 32 bits; NaN fails the comparisons and leaves
  // 0.
  if (product >= std::numeric_limits<int32_t>::min() &&
      product <= std::numeric_limits<int32_t>::max()) {
    frequency = platform::RoundHalfEven32(product);
  }
  if (!mvarEnabled || !cdsBuffer || frequency < 0) return;
  cdsBuffer->SetFrequency(static_cast<uint32_t>(frequency));
}

void tclsSound::bufferStop() {
  if (!cdsBuffer) return;
  cdsBuffer->Stop();
  // Forgets a pause, so a later ResumeAll does not restart a sound that was stopped in between.
  mvarPaused = false;
}

void tclsSound::bufferPause() {
  if (!cdsBuffer) return;
  uint32_t status = 0;
  // Only a sound that is playing gets the mark, so PauseAll followed by ResumeAll leaves silent
  // sounds silent.
  if (cdsBuffer->GetStatus(status) == platform::kAudioOk && (status & platform::kStatusPlaying)) {
    mvarPaused = true;
    cdsBuffer->Stop();  // the cursor stays where it is
  }
}

void tclsSound::bufferResume() {
  if (!mvarPaused) return;
  mvarPaused = false;
  // Continues from the kept cursor in the loop mode of the last play.
  bufferPlay(false, 1);
}

bool tclsSound::isPlaying() const {
  if (!cdsBuffer) return false;
  uint32_t status = 0;
  return cdsBuffer->GetStatus(status) == platform::kAudioOk && (status & platform::kStatusPlaying);
}

// Enabled, the lengths and the file name stay as they were, so the play members now stop at their
// null check and Loadfile with an empty name can load the sound again.
void tclsSound::ReleaseBuffer() {
  if (!cdsBuffer) return;
  cdsBuffer.reset();
  mvarPaused = false;
}

bool tclsSound::Loadfile(std::string& fileName) {
  core::DebugLog("load: " + fileName, 1, "LoadSound@" + Key);
  if (fileName.empty()) {
    if (mvarFileName.empty()) {
      core::DebugLog("- Error: No File specified", -1);
      return false;
    }
    fileName = mvarFileName;
  }
  // Cleared before the attempt, so a failed load reports zero lengths and formats instead of those
  // of the previous file.
  mvarLength = mvarLengthB = mvarFmtHz = 0;
  mvarFmtBits = mvarFmtCh = 0;
  cdsBuffer.reset();
  SoundBufferPtr buffer = DSCreateBuffer(fileName, mvarDesc);
  // A buffer alone is not enough: the length below divides by avgBytesPerSec, and an empty buffer
  // has nothing to play.
  if (buffer && mvarDesc.bufferBytes != 0 && mvarDesc.format.avgBytesPerSec != 0) {
    cdsBuffer = std::move(buffer);
    core::DebugLog("+ Allocated: " + Key, -1);
    mvarLengthB = static_cast<int32_t>(mvarDesc.bufferBytes);
    // 88200 bytes at 176400 bytes per second -> 500 ms.
    mvarLength = platform::RoundHalfEven32(static_cast<double>(mvarDesc.bufferBytes) /
                                           mvarDesc.format.avgBytesPerSec * 1000.0);
    mvarFmtHz = static_cast<int32_t>(mvarDesc.format.samplesPerSec);
    mvarFmtCh = static_cast<uint8_t>(mvarDesc.format.channels);
    mvarFmtBits = static_cast<uint8_t>(mvarDesc.format.bitsPerSample);
    mvarEnabled = true;
    mvarPaused = false;
    mvarLoadFailed = false;
    // Stored only on success and after DSCreateBuffer, so a substitute name is remembered and a
    // failed load leaves the old name in place.
    mvarFileName = fileName;
    return true;
  }
  core::DebugLog("- Error: DSCreateBuffer failed", -1);
  mvarEnabled = false;
  mvarLoadFailed = true;
  cdsBuffer = std::move(buffer);  // kept, never played: every play member is gated
  return false;
}

// ---- key patterns ----

namespace {

// Matches one bracket list at pattern[p] == '[' against c; sets next to the index after ']'.
// False in *valid when the list is not closed.
bool MatchList(std::string_view pattern, size_t p, char c, size_t& next, bool& valid) {
  size_t i = p + 1;
  bool negate = false;
  if (i < pattern.size() && pattern[i] == '!') {
    negate = true;
    ++i;
  }
  bool hit = false;
  bool first = true;
  // A "]" in first place is an ordinary member, so "[]a]" matches "]" or "a", while "[]" alone is
  // never closed.
  while (i < pattern.size() && (pattern[i] != ']' || first)) {
    first = false;
    const char lo = pattern[i];
    // A "-" makes a range only between two members; in "[a-]" it stands for itself.
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      const char hi = pattern[i + 2];
      // Compared as unsigned bytes, so values above 127 sort after ASCII whether or not char is
      // signed.
      if (static_cast<unsigned char>(c) >= static_cast<unsigned char>(lo) &&
          static_cast<unsigned char>(c) <= static_cast<unsigned char>(hi)) {
        hit = true;
      }
      i += 3;
    } else {
      if (c == lo) hit = true;
      ++i;
    }
  }
  if (i >= pattern.size()) {
    valid = false;
    return false;
  }
  next = i + 1;
  return hit != negate;
}

}  // namespace

bool KeyLike(std::string_view key, std::string_view pattern) {
  // Greedy with one backtrack point at the last "*": each other token eats exactly one
  // character, so this is exact.
  size_t k = 0, p = 0;
  size_t starP = std::string_view::npos, starK = 0;
  while (k < key.size()) {
    bool matched = false;
    size_t nextP = p + 1;
    if (p < pattern.size()) {
      const char t = pattern[p];
      if (t == '*') {
        // Remembers this star and lets it take nothing at first; a later star replaces it as the
        // point to return to.
        starP = p++;
        starK = k;
        continue;
      }
      if (t == '?') {
        matched = true;
      } else if (t == '#') {
        matched = key[k] >= '0' && key[k] <= '9';
      } else if (t == '[') {
        bool valid = true;
        matched = MatchList(pattern, p, key[k], nextP, valid);
        if (!valid) return false;
      } else {
        matched = t == key[k];
      }
    }
    if (matched) {
      ++k;
      p = nextP;
    } else if (starP != std::string_view::npos) {
      // The star takes one more character and the tokens after it start over. For "c12#3" against
      // "*[#]3" the star grows over "c", "1" and "2" before "[#]" meets "#".
      p = starP + 1;
      k = ++starK;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Each remaining token would need a character and the key has none left. An empty key therefore
  // matches only an empty pattern or one made of stars.
  if (p < pattern.size()) {
    // Unmatched tokens remain; still reject a malformed list there.
    return false;
  }
  return true;
}

// ---- collections ----

template <typename Pred>
void tbcSounds::RemoveWhere(Pred pred, bool releaseBuffers) {
  // One pass that keeps the order; removing a sound never skips the next one.
  std::vector<SoundPtr> kept;
  kept.reserve(mCol.size());
  std::vector<SoundPtr> removed;
  for (auto& s : mCol) {
    if (pred(*s)) {
      if (releaseBuffers) s->ReleaseBuffer();
      // Must come before the move below, which leaves s null. The removed list keeps the sounds
      // alive until mCol is rebuilt, so their destructors run with both containers in step.
      index_.erase(platform::ToUpperAscii(s->Key));
      removed.push_back(std::move(s));
    } else {
      kept.push_back(std::move(s));
    }
  }
  mCol = std::move(kept);
}

// Drops the sounds themselves as well as their buffers; anyone still holding one is left with a
// sound that has no buffer.
bool tbcSounds::ReleaseLike(std::string_view pattern) {
  RemoveWhere([&](const tclsSound& s) { return KeyLike(s.Key, pattern); }, true);
  return false;
}

// A paused sound has a stopped buffer, so it counts as not playing and is released too.
bool tbcSounds::ReleaseExceptPlayingLike(std::string_view pattern) {
  RemoveWhere([&](const tclsSound& s) { return KeyLike(s.Key, pattern) && !s.isPlaying(); },
              true);
  return false;
}

bool tbcSounds::LoadLike(std::string_view pattern) {
  // Walks a copy, so a change to the collection during a load cannot invalidate the loop. Sounds
  // that already have a buffer are loaded again.
  for (const auto& s : std::vector<SoundPtr>(mCol)) {
    if (KeyLike(s->Key, pattern) && !s->LoadFailed()) {
      std::string name;
      s->Loadfile(name);
    }
  }
  return false;
}

bool tbcSounds::SetEffectAll() { return false; }

bool tbcSounds::StopAll() {
  for (const auto& s : mCol) s->bufferStop();
  return false;
}

bool tbcSounds::PauseAll() {
  for (const auto& s : mCol) s->bufferPause();
  return false;
}

bool tbcSounds::ResumeAll() {
  for (const auto& s : mCol) s->bufferResume();
  return false;
}

bool tbcSounds::SetVolumeAll(int32_t volume) {
  for (const auto& s : mCol) s->CurrentVolume(volume);
  return false;
}

bool tbcSounds::SetScaleAll(float factor) {
  for (const auto& s : mCol) s->setScale(factor);
  return false;
}

SoundPtr tbcSounds::Add(std::string_view key) {
  auto sound = std::make_shared<tclsSound>();
  sound->Key = std::string(key);
  const std::string upper = platform::ToUpperAscii(key);
  // The first spelling wins: adding "fade" after "FADE" returns the sound whose Key is "FADE". The
  // dropped object still writes its release line to the debug log.
  if (auto it = index_.find(upper); it != index_.end()) return it->second;  // new one dropped
  index_.emplace(upper, sound);
  mCol.push_back(sound);
  return sound;
}

SoundPtr tbcSounds::item(std::string_view key) const {
  auto it = index_.find(platform::ToUpperAscii(key));
  return it == index_.end() ? nullptr : it->second;
}

// Positions above a removed sound move down by one, so they are not lasting handles.
SoundPtr tbcSounds::item(int32_t position) const {
  if (position < 1 || position > Count()) return nullptr;
  return mCol[static_cast<size_t>(position - 1)];
}

void tbcSounds::Remove(std::string_view key) {
  SoundPtr s = item(key);
  if (!s) return;
  // s keeps the sound alive while addresses are compared. The buffer is not released here, so
  // another holder of the sound can go on playing it.
  RemoveWhere([&](const tclsSound& x) { return &x == s.get(); }, false);
}

void tbcSounds::Remove(int32_t position) {
  SoundPtr s = item(position);
  if (!s) return;
  RemoveWhere([&](const tclsSound& x) { return &x == s.get(); }, false);
}

void tbcSounds::Clear() {
  index_.clear();
  mCol.clear();
}

std::string ChartSoundKey(int32_t idValue) { return "#" + std::to_string(idValue); }

// The "#" keeps the two numbers apart: song 1 with value 21 gives "c1#21", song 12 with value 1
// gives "c12#1".
std::string CourseSoundKey(int32_t songNumber, int32_t idValue) {
  return "c" + std::to_string(songNumber) + "#" + std::to_string(idValue);
}

void ResetSounds() {
  ChartSounds.Clear();
  SystemSounds.Clear();
}

}  // namespace media
