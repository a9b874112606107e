// Sound objects (tclsSound), keyed sound collections (tbcSounds) and the two collections of the
// game: the loaded chart's sounds and the interface sounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/mixer.h"

namespace media {

// The wave format record sound files and buffers are described with.
struct WaveFormatEx {
  uint16_t formatTag = 0;  // 1 PCM, 85 MPEG Layer-3, 0 none
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;
  uint32_t extraData = 0;
};

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint16_t kWaveFormatMpeg = 85;

// The description every sound buffer is created from.
struct BufferDesc {
  uint32_t flags = 0;
  uint32_t bufferBytes = 0;
  WaveFormatEx format;
  std::string guid3DAlgorithm;
};

// Global focus, volume, pan, frequency and the precise play cursor: 0x10000 + 0x8000 + 0x80 +
// 0x40 + 0x20 = 0x180E0.
inline constexpr uint32_t kSoundBufferFlags = 0x180E0;

using SoundBufferPtr = std::shared_ptr<platform::SoundBuffer>;

class tclsSound {
 public:
  tclsSound() = default;
  ~tclsSound();
  tclsSound(const tclsSound&) = delete;
  tclsSound& operator=(const tclsSound&) = delete;

  std::string Key;
  SoundBufferPtr cdsBuffer;
  bool mvarLooping = false;

  bool Enabled() const { return mvarEnabled; }
  int32_t Length() const { return mvarLength; }
  int32_t LengthB() const { return mvarLengthB; }
  uint8_t fmtBits() const { return mvarFmtBits; }
  int32_t fmtHz() const { return mvarFmtHz; }
  uint8_t fmtCh() const { return mvarFmtCh; }
  const BufferDesc& Desc() const { return mvarDesc; }

  // The buffer's status bits; with no buffer, or when the buffer call fails, 0 and *error set.
  int32_t Status(int32_t* error = nullptr) const;

  const std::string& FileName() const { return mvarFileName; }
  // Another file is another try: a failed load is forgotten with the old name.
  void FileName(std::string_view name) {
    if (name != mvarFileName) mvarLoadFailed = false;
    mvarFileName = name;
  }
  // The last Loadfile failed (a missing or undecodable file). Loaders try such a sound once:
  // the chart loader forgets the failure when the chart is unloaded or defines the sound again.
  bool LoadFailed() const { return mvarLoadFailed; }
  void ForgetLoadFailure() { mvarLoadFailed = false; }
  bool kvbflagPlaying() const { return mvarLooping; }
  void kvbflagPlaying(bool looping) { mvarLooping = looping; }

  // Play cursor in milliseconds and bytes; gated on Enabled.
  int32_t CurrentPosition() const;
  void CurrentPosition(int32_t ms);
  int32_t CurrentPositionB() const;
  void CurrentPositionB(int32_t bytes);
  // Hundredths of a decibel, 0 full, -10000 silence; other values are refused by the buffer.
  int32_t CurrentVolume() const;
  void CurrentVolume(int32_t volume);

  // loopMode: -1 loop, 1 as the last play, anything else once.
  void bufferPlay(bool fromStart, int32_t loopMode);
  void setScale(float factor);
  void bufferStop();
  void bufferPause();
  void bufferResume();
  // fileName may be empty (then FileName is used); it may come back naming the substitute file.
  bool Loadfile(std::string& fileName);
  bool isPaused() const { return mvarPaused; }
  bool isPlaying() const;
  void ReleaseBuffer();

 private:
  BufferDesc mvarDesc;
  bool mvarEnabled = false;
  int32_t mvarLength = 0;
  int32_t mvarLengthB = 0;
  uint8_t mvarFmtBits = 0;
  int32_t mvarFmtHz = 0;
  uint8_t mvarFmtCh = 0;
  bool mvarPaused = false;
  bool mvarLoadFailed = false;
  std::string mvarFileName;
};

using SoundPtr = std::shared_ptr<tclsSound>;

// Key patterns: "*" any run, "?" one character, "#" one digit, "[abc]" / "[a-z]" one of the
// list, "[!abc]" one outside it; the whole key must match and letter case counts. "[#]" is the
// character "#" itself, so "c3[#]*" takes "c3#12" but not "c31#12". A malformed pattern (an
// unclosed "[") matches nothing.
bool KeyLike(std::string_view key, std::string_view pattern);

class tbcSounds {
 public:
  // Group operations; each returns false, as callers expect.
  bool ReleaseLike(std::string_view pattern);
  bool ReleaseExceptPlayingLike(std::string_view pattern);
  // Loads the matching sounds; one whose last load failed is not tried again (LoadFailed).
  bool LoadLike(std::string_view pattern);
  bool SetEffectAll();
  bool StopAll();
  bool PauseAll();
  bool ResumeAll();
  bool SetVolumeAll(int32_t volume);
  bool SetScaleAll(float factor);

  // The stored sound when the key is already present (keys ignore letter case).
  SoundPtr Add(std::string_view key);
  SoundPtr item(std::string_view key) const;
  SoundPtr item(int32_t position) const;  // 1-based
  int32_t Count() const { return static_cast<int32_t>(mCol.size()); }
  void Remove(std::string_view key);
  void Remove(int32_t position);
  void Clear();

  // Insertion order.
  std::vector<SoundPtr>::const_iterator begin() const { return mCol.begin(); }
  std::vector<SoundPtr>::const_iterator end() const { return mCol.end(); }

 private:
  template <typename Pred>
  void RemoveWhere(Pred pred, bool releaseBuffers);
  std::vector<SoundPtr> mCol;
  std::unordered_map<std::string, SoundPtr> index_;  // upper-cased key
};

// Created on first use and kept for the whole run (never destroyed, so nothing in them runs at
// program exit).
inline tbcSounds& ChartSounds = *new tbcSounds;
inline tbcSounds& SystemSounds = *new tbcSounds;

// The interface sounds: key and file in the wav folder of the data folder.
struct SystemSoundFile {
  const char* key;
  const char* file;
};
inline constexpr SystemSoundFile kSystemSoundFiles[] = {
    {.key = "SOUNDCHANGE", .file = "sngchg.wav"}, {.key = "SELECTBGM", .file = "select.wav"},
    {.key = "SONGDECIDE", .file = "sngdecide.wav"}, {.key = "SONGREADY", .file = "ready.wav"},
    {.key = "FADE", .file = "fade.wav"},          {.key = "5", .file = "class_ss.wav"},
    {.key = "6", .file = "class_s.wav"},          {.key = "7", .file = "class_a.wav"},
    {.key = "8", .file = "class_b.wav"},          {.key = "9", .file = "class_c.wav"},
    {.key = "10", .file = "class_d.wav"},         {.key = "11", .file = "class_e.wav"},
    {.key = "SELSTART", .file = "selstart.wav"},  {.key = "CLEARED", .file = "res_clear.wav"},
    {.key = "FAILED", .file = "res_fail.wav"},    {.key = "PTSCOUNT", .file = "ptscount.wav"},
};

// Keys of ChartSounds: "#35" for identifier value 35 of a single chart, "c2#35" for the same
// identifier of course song 2.
std::string ChartSoundKey(int32_t idValue);
std::string CourseSoundKey(int32_t songNumber, int32_t idValue);

// Empties both collections (tests).
void ResetSounds();

}  // namespace media
