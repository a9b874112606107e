// Sound file loading: RIFF WAVE (PCM by our own walk, MPEG through the MP3 decoder, any other
// format through the platform's WAVE loader), RIFF RMP3 and plain MPEG audio with ID3 tags.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "media/sound.h"
#include "platform/audio_device.h"

namespace media {

// The RIFF walk over a whole file in memory. Lengths are unsigned and bounded by the bytes left;
// the walk stops at the end of the bytes.
struct RiffInfo {
  WaveFormatEx format;      // all zero unless a "fmt " chunk came before "data"
  bool isRiff = false;
  bool dataFound = false;
  uint32_t dataOffset = 0;  // first byte of the data chunk's content
  uint32_t dataSize = 0;    // its length, cut to the bytes present
  std::vector<std::string> chunkIds;  // the chunks met, in order
};
RiffInfo WalkRiff(std::span<const uint8_t> bytes);

// State shared by ReadRiffFormat and DSCreateBuffer: the bytes of the file read last and the
// data chunk found in it.
inline std::vector<uint8_t> RiffFileBytes;
inline int32_t RiffDataSize = 0;
inline uint32_t RiffDataOffset = 0;

WaveFormatEx ReadRiffFormat(const std::string& path);

// Turns a sound file into a buffer and fills desc. A missing file is looked for with the
// extension "mp3", then "wav"; path then names the file used. Null when nothing loads.
SoundBufferPtr DSCreateBuffer(std::string& path, BufferDesc& desc);

// The platform loader for WAVE formats other than PCM and MPEG.
SoundBufferPtr CreateSoundBufferFromFile(const std::string& path, BufferDesc& desc,
                                         int32_t* error);

// Sound files larger than this are not read (a name like /dev/zero or a huge file must not
// exhaust memory); no key sound or song comes near it.
inline constexpr uint64_t kMaxSoundFileBytes = uint64_t{256} << 20;

// ---- MPEG audio ----

inline std::array<int32_t, 96> Mp3BitrateTable{};
inline std::array<int32_t, 8> Mp3SampleRateTable{};
inline bool Mp3TablesReady = false;
void InitMP3Table();

// The source format record describing a frame header.
struct MpegLayer3Format {
  WaveFormatEx wfx;  // tag 85, block align 1, bits 0, extra size 12
  uint16_t id = 1;
  uint32_t flags = 2;
  uint16_t blockSize = 0;
  uint16_t framesPerBlock = 1;
  uint16_t codecDelay = 1393;
};

// Where the MPEG audio of a file lies, and what its first frame header says.
struct MpegLocation {
  enum class Outcome { kOk, kFail, kNotMpeg, kBadRate } outcome = Outcome::kFail;
  int32_t result = 0;            // the load result so far: 0, or 999 for RIFF WAVE / no header
  std::vector<std::string> trace;  // the lines to trace, in order
  size_t audioStart = 0;
  size_t audioLength = 0;        // bounded by the bytes present; an ID3v1 tag is excluded
  int32_t layer = 0;
  int32_t versionIndex = 0;
  int32_t bitrate = 0;           // kbit/s
  int32_t sampleRate = 0;
  int32_t channels = 0;
  MpegLayer3Format format;
};
MpegLocation LocateMpegAudio(std::span<const uint8_t> bytes);

// -1 buffer made (in buffer, desc holds its PCM format and size); 999 a RIFF WAVE file that did
// not decode, or audio not starting with a frame header; 0 any other failure.
int32_t LoadMP3(const std::string& path, platform::AudioOutput* device, SoundBufferPtr& buffer,
                BufferDesc& desc);

// The first four characters packed little-endian: "WAVE" -> 0x45564157.
uint32_t MakeFourCC(const std::string& text);

}  // namespace media
