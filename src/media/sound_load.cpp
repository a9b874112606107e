/*
 * Turns a sound file into a mixer buffer of PCM samples. DSCreateBuffer settles which file to use,
 * has ReadRiffFormat load and walk it, then picks a route by format tag: LoadMP3 for MPEG audio
 * and files without a format, CreateSoundBufferFromFile for other tags, its own path for PCM. The
 * walk leaves the file's bytes and the place of its data chunk in RiffFileBytes, RiffDataSize and
 * RiffDataOffset, so ReadRiffFormat must run before the PCM path uses them. LoadMP3 reads the file
 * again for itself, lets LocateMpegAudio find the first frame, and decodes from there.
 */
#include "media/sound_load.h"

#include <algorithm>
#include <cstring>

#include "core/log.h"
#include "core/utils.h"
#include "media/sound_device.h"
#include "platform/audio_decode.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/records.h"

namespace media {
namespace {

// Reads a little-endian value with no bounds check, so the caller must know that two bytes are
// there (four for Le32). Bytes 0x44 0xAC give 0xAC44 = 44100.
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
// The length test comes first, so a tag that would run past the end counts as no match and nothing
// outside the bytes is compared.
bool Tag(std::span<const uint8_t> b, size_t at, const char* four) {
  return at + 4 <= b.size() && std::memcmp(b.data() + at, four, 4) == 0;
}

// Outside names use Windows habits: any letter case, "\" separators. A sound exists when it is
// a regular file, so a chart naming a folder or a device loads nothing.
std::string OnDisk(const std::string& path) { return platform::ResolvePath(path); }

bool SoundFileExists(const std::string& path) {
  return !path.empty() && platform::IsRegularFile(OnDisk(path));
}

bool ReadSoundFile(const std::string& path, std::vector<uint8_t>& bytes) {
  return platform::ReadWholeFile(OnDisk(path), bytes, kMaxSoundFileBytes);
}

WaveFormatEx FromPcm(const platform::PcmFormat& f) {
  return MakePcmFormat(static_cast<int32_t>(f.samplesPerSec), static_cast<uint8_t>(f.bitsPerSample),
                       static_cast<uint8_t>(f.channels));
}

}  // namespace

// The first character lands in the lowest byte, and text shorter than four leaves the high bytes
// zero: "AB" -> 0x4241. The cast through uint8_t keeps characters from 0x80 up from sign-extending
// over the bytes above them.
uint32_t MakeFourCC(const std::string& text) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4 && i < text.size(); ++i) {
    v |= static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << (8 * i);
  }
  return v;
}

// ---- RIFF ----

RiffInfo WalkRiff(std::span<const uint8_t> b) {
  RiffInfo info;
  // Without a RIFF header the format stays all zero. DSCreateBuffer takes that tag 0 as a cue to
  // try the file as plain MPEG audio.
  if (b.size() < 12 || !Tag(b, 0, "RIFF")) return info;
  info.isRiff = true;
  // RMP3 files get the MPEG tag without a chunk walk: LoadMP3 searches for their data chunk
  // itself, so chunkIds and dataFound stay empty here.
  if (Tag(b, 8, "RMP3")) {
    info.format.formatTag = kWaveFormatMpeg;
    return info;
  }
  if (!Tag(b, 8, "WAVE")) return info;
  // Chunk lengths are unsigned and never trusted past the bytes left, so a hostile length
  // can neither loop, read backwards nor ask for more memory than the file has.
  size_t pos = 12;
  // Eight bytes are needed for a chunk's id and length; a shorter rest ends the walk. This also
  // keeps the subtraction for the bytes left from going below zero.
  while (pos + 8 <= b.size()) {
    const std::string id(reinterpret_cast<const char*>(b.data() + pos), 4);
    const uint64_t len = Le32(b.data() + pos + 4);
    const size_t content = pos + 8;
    const size_t left = b.size() - content;
    info.chunkIds.push_back(id);
    // The walk ends at the first data chunk, so a "fmt " chunk behind it is not seen. A chunk
    // declaring 1000 bytes with 600 left gets dataSize 600.
    if (id == "data") {
      info.dataFound = true;
      info.dataOffset = static_cast<uint32_t>(content);
      info.dataSize = static_cast<uint32_t>(std::min<uint64_t>(len, left));
      break;
    }
    if (id == "fmt ") {
      uint8_t fmt[16] = {};
      // A "fmt " chunk shorter than 16 bytes fills the front of the zeroed array and the missing
      // fields read as 0. Bytes past 16 are ignored.
      std::memcpy(fmt, b.data() + content, std::min<uint64_t>({len, 16, left}));
      info.format.formatTag = Le16(fmt);
      info.format.channels = Le16(fmt + 2);
      info.format.samplesPerSec = Le32(fmt + 4);
      info.format.avgBytesPerSec = Le32(fmt + 8);
      info.format.blockAlign = Le16(fmt + 12);
      info.format.bitsPerSample = Le16(fmt + 14);
    }
    // Added up in 64 bits, so a length near 4 GB cannot wrap round to an earlier position. A chunk
    // at 12 with length 5 has its content at 20 and the next chunk at 20 + 5 + 1 = 26.
    const uint64_t next = content + len + (len & 1);  // odd chunks carry a pad byte
    if (next > b.size()) break;
    pos = static_cast<size_t>(next);
  }
  return info;
}

// The shared state is cleared before reading, so a failed read cannot leave the data chunk of the
// previous file behind. On success RiffFileBytes stays filled for DSCreateBuffer, which clears it
// when done. The cast of the data size to int32_t fits because kMaxSoundFileBytes is 256 MB.
WaveFormatEx ReadRiffFormat(const std::string& path) {
  RiffFileBytes.clear();
  RiffDataSize = 0;
  RiffDataOffset = 0;
  if (!ReadSoundFile(path, RiffFileBytes)) return WaveFormatEx{};
  const RiffInfo info = WalkRiff(RiffFileBytes);
  for (const auto& id : info.chunkIds) core::DebugLog("Chunk:" + id);
  if (info.dataFound) {
    RiffDataSize = static_cast<int32_t>(info.dataSize);
    RiffDataOffset = info.dataOffset;
  }
  return info.format;
}

// The device is checked before the file is read, so nothing is decoded when no buffer could be
// made. An unreadable file and a failed decode both report kDsErrBadFormat. desc is written after
// the buffer exists and keeps its old contents on failure.
SoundBufferPtr CreateSoundBufferFromFile(const std::string& path, BufferDesc& desc,
                                         int32_t* error) {
  std::vector<uint8_t> bytes;
  platform::DecodedPcm pcm;
  std::string why;
  if (!DSObject) {
    if (error) *error = kDsErrUninitialized;
    return nullptr;
  }
  if (!ReadSoundFile(path, bytes) || !platform::DecodeWaveFile(bytes, pcm, &why)) {
    if (error) *error = kDsErrBadFormat;
    return nullptr;
  }
  SoundBufferPtr buffer = platform::CreateSoundBuffer(DSObject->GetMixer(), pcm.format, pcm.bytes,
                                                      error);
  if (buffer) {
    desc.format = FromPcm(pcm.format);
    desc.bufferBytes = static_cast<uint32_t>(pcm.bytes.size());
  }
  return buffer;
}

SoundBufferPtr DSCreateBuffer(std::string& path, BufferDesc& desc) {
  if (!SoundFileExists(path)) {
    const size_t dot = path.rfind('.');
    // The stem keeps its dot, so "a/b.ogg" becomes "a/b." and then "a/b.mp3" or "a/b.wav". The mp3
    // is tried first and wins when both exist. path is changed in place, which makes the steps
    // below and the caller use the file found.
    const std::string stem = dot == std::string::npos ? std::string() : path.substr(0, dot + 1);
    const std::string name = core::GetFileNamePart(path);
    if (SoundFileExists(stem + "mp3")) {
      core::DebugLog("File " + name + " > " + stem + "mp3");
      path = stem + "mp3";
    } else if (SoundFileExists(stem + "wav")) {
      core::DebugLog("File " + name + " > " + stem + "wav");
      path = stem + "wav";
    } else {
      core::DebugLog("File " + name + " - ERROR: Not Exist");
      return nullptr;
    }
  }

  if (!DSObject) {
    // Running silent: nothing is decoded for a buffer that cannot exist.
    core::DebugLog("- " + DSErrorText(kDsErrUninitialized));
    return nullptr;
  }

  desc.format = ReadRiffFormat(path);
  desc.bufferBytes = static_cast<uint32_t>(RiffDataSize);
  desc.flags = kSoundBufferFlags;
  core::DebugLog("CreateSndBuf:" + core::GetFileNamePart(path), 1, "DSCreateBuffer");

  SoundBufferPtr buffer;
  // A reference, not a copy: once LoadMP3 has rewritten desc.format, the log line in case 0 shows
  // the decoded format. The switch has already chosen its case by the tag from the file.
  const auto& f = desc.format;
  switch (f.formatTag) {
    case 0:
      if (LoadMP3(path, DSObject.get(), buffer, desc) == -1) {
        core::DebugLog("> " + std::to_string(f.samplesPerSec) + "Hz " +
                       std::to_string(f.bitsPerSample) + "bits " + std::to_string(f.channels) +
                       "ch " + std::to_string(f.bitsPerSample) + "bps " +
                       std::to_string(f.avgBytesPerSec) + "byte/sec");
        core::DebugLog("+ Done.", -1);
        RiffFileBytes.clear();
        return buffer;
      }
      break;  // tried as PCM below, with the description as the decoder left it
    case kWaveFormatPcm:
      break;
    case kWaveFormatMpeg:
      core::DebugLog("Format 85(MPEG)");
      // The result is not needed: buffer is still null after a failure, and the caller gets that
      // null. There is no PCM attempt here, since the data chunk holds compressed frames rather
      // than samples.
      LoadMP3(path, DSObject.get(), buffer, desc);
      core::DebugLog("+ Done.", -1);
      RiffFileBytes.clear();
      return buffer;
    default: {
      core::DebugLog("Unknown format(" + std::to_string(f.formatTag) +
                     "): Using CreateSoundBufferFromFile()");
      int32_t err = kDsErrGeneric;
      buffer = CreateSoundBufferFromFile(path, desc, &err);
      RiffFileBytes.clear();
      if (buffer) {
        core::DebugLog("+ Done.", -1);
      } else {
        core::DebugLog("- " + DSErrorText(err), -1);
      }
      return buffer;
    }
  }

  // 24- and 32-bit PCM and more than two channels are sound formats the mixer does not hold;
  // the platform loader brings them to 16-bit stereo.
  if (f.formatTag == kWaveFormatPcm &&
      (f.bitsPerSample == 24 || f.bitsPerSample == 32 || f.channels > 2)) {
    platform::DecodedPcm wide;
    std::string why;
    // Preset for a decode that fails before the buffer call can report an error of its own. The
    // decode works on the bytes ReadRiffFormat left in memory, so the file is not read a second
    // time.
    int32_t err = kDsErrBadFormat;
    if (platform::DecodeWaveFile(RiffFileBytes, wide, &why)) {
      buffer = platform::CreateSoundBuffer(DSObject->GetMixer(), wide.format, wide.bytes, &err);
    }
    RiffFileBytes.clear();
    if (buffer) {
      desc.format = FromPcm(wide.format);
      desc.bufferBytes = static_cast<uint32_t>(wide.bytes.size());
      core::DebugLog("> " + std::to_string(f.samplesPerSec) + "Hz " +
                     std::to_string(f.bitsPerSample) + "bits " + std::to_string(f.channels) +
                     "ch, played as 16bits " + std::to_string(desc.format.channels) + "ch");
      core::DebugLog("+ Done", -1);
    } else {
      core::DebugLog("- " + DSErrorText(err), -1);
    }
    return buffer;
  }

  // PCM: the buffer holds exactly the description's size; what the data chunk lacks is
  // silence, and nothing is read past the data the file has.
  const size_t have = std::min<size_t>(desc.bufferBytes, static_cast<size_t>(RiffDataSize));
  const bool inFile = RiffDataOffset + have <= RiffFileBytes.size();
  if (have > 0 && !inFile) core::DebugLog("> ERROR while file reading 'data' chunk");
  std::span<const uint8_t> data;
  std::vector<uint8_t> block;
  // The usual case: the data chunk fills the buffer exactly and is passed as a view into
  // RiffFileBytes. That is why RiffFileBytes is cleared after CreateSoundBuffer; clearing it
  // earlier would empty the storage the view points to. The other branch uses block, declared
  // outside the if so that it outlives the call too.
  if (inFile && have == desc.bufferBytes) {
    data = std::span<const uint8_t>(RiffFileBytes.data() + RiffDataOffset, have);  // no copy
  } else {
    block.assign(desc.bufferBytes, 0);
    if (inFile) std::memcpy(block.data(), RiffFileBytes.data() + RiffDataOffset, have);
    data = block;
  }
  int32_t err = kDsErrUninitialized;
  if (DSObject) {
    const platform::PcmFormat pcm{f.channels, f.samplesPerSec, f.bitsPerSample};
    buffer = platform::CreateSoundBuffer(DSObject->GetMixer(), pcm, data, &err);
  }
  RiffFileBytes.clear();
  if (!buffer) core::DebugLog("- " + DSErrorText(err));
  core::DebugLog("> " + std::to_string(f.samplesPerSec) + "Hz " + std::to_string(f.bitsPerSample) +
                 "bits " + std::to_string(f.channels) + "ch " + std::to_string(f.avgBytesPerSec) +
                 "byte/sec ");
  // A file without a format arrives here with tag 0 from the switch; its bytes were handed to the
  // mixer as PCM, and desc has to say so.
  desc.format.formatTag = kWaveFormatPcm;
  core::DebugLog("+ Done", -1);
  return buffer;
}

// ---- MPEG audio ----

void InitMP3Table() {
  core::DebugLog("begin", 1, "InitMP3Table");
  // Per bitrate index: MPEG-1 layers I, II, III, then MPEG-2 layers I, II, III (kbit/s).
  static constexpr int32_t kMpeg1[3][16] = {
      {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
      {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}};
  static constexpr int32_t kMpeg2[3][16] = {
      {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
      {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
  // Six entries per bitrate index: three layers, each with MPEG-1 then MPEG-2. Index 9, layer 3,
  // MPEG-1 goes to 9 * 6 + 2 * 2 + 0 = 58 and holds 128. LocateMpegAudio computes the same
  // position, so the two formulas must change together.
  for (int index = 0; index < 16; ++index) {
    for (int layer = 1; layer <= 3; ++layer) {
      Mp3BitrateTable[static_cast<size_t>(index * 6 + (layer - 1) * 2 + 0)] =
          kMpeg1[layer - 1][index];
      Mp3BitrateTable[static_cast<size_t>(index * 6 + (layer - 1) * 2 + 1)] =
          kMpeg2[layer - 1][index];
    }
  }
  // Pairs of MPEG-1 and MPEG-2 rates, looked up as rate index * 2 + versionIndex. The closing pair
  // of zeros belongs to rate index 3 and leads to kBadRate.
  Mp3SampleRateTable = {44100, 22050, 48000, 24000, 32000, 16000, 0, 0};
  Mp3TablesReady = true;
  core::DebugLog("Done.", -1);
}

// Works on memory alone and writes no lines about the file to the log itself: they collect in
// trace for LoadMP3 to print. outcome says whether the audio can be decoded, while result is the
// number LoadMP3 returns if loading fails, at this stage or later.
MpegLocation LocateMpegAudio(std::span<const uint8_t> b) {
  if (!Mp3TablesReady) InitMP3Table();
  MpegLocation loc;
  auto fail = [&](const char* line) {
    if (line) loc.trace.emplace_back(line);
    loc.outcome = MpegLocation::Outcome::kFail;
    return loc;
  };
  const size_t size = b.size();
  // The fixed offsets read below rely on this check: the format tag at 20, the ID3 header, and the
  // data search, whose last candidate at 120 has its length field ending at 128.
  if (size <= 128) return fail("- ファイルサイズが小さすぎます");
  // Set ahead of the checks so that a later failure, even one in the decoder, still returns 999
  // for a RIFF WAVE file.
  if (Tag(b, 0, "RIFF") && Tag(b, 8, "WAVE")) loc.result = 999;

  loc.audioStart = 0;
  loc.audioLength = size;
  if (Tag(b, 0, "RIFF")) {
    if (Tag(b, 8, "RMP3")) {
      loc.trace.emplace_back("> RIFF RMP3 Header detected.");
    } else if (Tag(b, 8, "WAVE")) {
      loc.trace.emplace_back("> RIFF WAVE Header detected.");
      // Offset 20 is where the tag lies when "fmt " is the first chunk: 12 bytes of RIFF header
      // plus 8 of chunk header.
      const uint16_t tag = Le16(b.data() + 20);
      if (tag == kWaveFormatPcm) {
        loc.trace.emplace_back("> Format ID = 1 : LinerPCM file");
        loc.result = 999;
        return fail(nullptr);
      }
      if (tag != kWaveFormatMpeg) {
        loc.trace.emplace_back("> Format ID : unknown ID");
        loc.result = 999;
        return fail(nullptr);
      }
      loc.trace.emplace_back("> Format ID = 85 : MPEG file");
    }
    bool found = false;
    // Searches byte by byte instead of following chunk lengths, so it needs no valid chunk chain.
    // The first "data" found counts.
    for (size_t d = 4; d <= 120; ++d) {
      if (Tag(b, d, "data")) {
        const uint32_t declared = Le32(b.data() + d + 4);
        loc.audioStart = d + 8;
        // A length past the end of the file is cut to the bytes present.
        loc.audioLength = std::min<size_t>(declared, size - loc.audioStart);
        loc.trace.push_back("> data chunk found at " + std::to_string(d) +
                            " datasize: " + std::to_string(declared));
        found = true;
        break;
      }
    }
    if (!found) {
      return fail("- RIFFデータなのに先頭128バイト内にdataチャンクが見つかりませんでした");
    }
  } else if (b[0] == 'I' && b[1] == 'D' && b[2] == '3') {
    // Syncsafe size: 7 bits per byte, 0x00 0x00 0x20 0x00 -> 4096.
    const size_t tagSize = (static_cast<size_t>(b[6] & 0x7F) << 21) |
                           (static_cast<size_t>(b[7] & 0x7F) << 14) |
                           (static_cast<size_t>(b[8] & 0x7F) << 7) | (b[9] & 0x7F);
    const bool footer = b[3] >= 4 && (b[5] & 0x10) != 0;
    // The tag size leaves out the 10-byte header and, from version 4 on, the optional 10-byte
    // footer. A size of 4096 without footer puts the audio at 4106, and the file must then be
    // longer than 4234 bytes.
    const size_t skip = tagSize + (footer ? 20 : 10);
    if (size <= skip + 128) return fail("- ID3タグを考えるとファイルサイズが小さすぎます");
    loc.audioStart = skip;
    loc.audioLength = size - skip;
  }

  loc.trace.emplace_back("MP3 loading mode.");
  const uint8_t* h = b.data() + loc.audioStart;
  if (loc.audioLength < 4 || h[0] != 0xFF || (h[1] & 0xF8) == 0) {
    loc.result = 999;
    loc.outcome = MpegLocation::Outcome::kNotMpeg;
    return loc;
  }
  // The layer bits count downwards: 3 is layer I, 1 is layer III, and 0 is reserved, giving 4
  // here. Header bytes FF FB 90 give layer 3, versionIndex 0, bitrate entry 58 = 128 kbit/s and
  // rate entry 0 = 44100 Hz.
  loc.layer = 4 - ((h[1] >> 1) & 3);
  if (loc.layer == 4) return fail("- 無効なレイヤです");
  loc.versionIndex = (h[1] & 8) ? 0 : 1;
  loc.bitrate = Mp3BitrateTable[static_cast<size_t>((h[2] >> 4) * 6 + (loc.layer - 1) * 2 +
                                                    loc.versionIndex)];
  loc.sampleRate = Mp3SampleRateTable[static_cast<size_t>(((h[2] >> 2) & 3) * 2 +
                                                          loc.versionIndex)];
  loc.channels = (h[3] >> 6) == 3 ? 1 : 2;
  // Must come before the block size below, which divides by the sample rate.
  if (loc.sampleRate == 0) {
    // The reserved rate index: no block size can be computed.
    loc.trace.emplace_back("- Error 11 : Division by zero");
    loc.trace.push_back("- DirectSound Errorcode: " + DSErrorText(11));
    loc.outcome = MpegLocation::Outcome::kBadRate;
    return loc;
  }
  loc.trace.push_back("> Format: " + std::to_string(loc.bitrate) + "kbps " +
                      std::to_string(loc.sampleRate) + "Hz " +
                      (loc.channels == 2 ? "Stereo" : "Mono"));
  // An ID3v1 tag at the end is not audio; it cannot overlap the frame header just read, so
  // only audio of at least 4 + 128 bytes can end in one.
  if (loc.audioLength >= 4 + 128 &&
      std::memcmp(b.data() + loc.audioStart + loc.audioLength - 128, "TAG", 3) == 0) {
    loc.audioLength -= 128;
  }
  // The decoder is handed the stream from its first header on, so the first frame is heard.
  MpegLayer3Format& fmt = loc.format;
  fmt.wfx.formatTag = kWaveFormatMpeg;
  fmt.wfx.channels = static_cast<uint16_t>(loc.channels);
  fmt.wfx.samplesPerSec = static_cast<uint32_t>(loc.sampleRate);
  // From kbit/s to bytes per second: 128 * 1000 / 8 = 16000.
  fmt.wfx.avgBytesPerSec = static_cast<uint32_t>(loc.bitrate * 1000 / 8);
  fmt.wfx.blockAlign = 1;
  fmt.wfx.bitsPerSample = 0;
  // The size of the fields after wfx in MpegLayer3Format: 2 + 4 + 2 + 2 + 2 = 12 bytes.
  fmt.wfx.extraSize = 12;
  // 128 kbit/s at 44100 Hz: 128 * 144000 / 44100 = 417.96 -> 418.
  fmt.blockSize = static_cast<uint16_t>(
      platform::RoundHalfEven32(static_cast<double>(loc.bitrate) * 144000.0 / loc.sampleRate));
  loc.outcome = MpegLocation::Outcome::kOk;
  return loc;
}

// Returns -1 for success, so callers must not test the result as a truth value. buffer should come
// in null: without a device it is left as it was, and an old buffer would pass for a new one. desc
// is filled before the buffer is made and can therefore have changed even when loading fails.
int32_t LoadMP3(const std::string& path, platform::AudioOutput* device, SoundBufferPtr& buffer,
                BufferDesc& desc) {
  core::DebugLog("begin", 1, "LoadMP3");
  if (!Mp3TablesReady) InitMP3Table();
  // Each failure leaves through here so that the log call with -1 matches the one with 1 at
  // "begin".
  auto failed = [](int32_t result) {
    core::DebugLog("Failed.", -1);
    return result;
  };
  std::vector<uint8_t> bytes;
  if (!ReadSoundFile(path, bytes)) {
    core::DebugLog("- CreateFileに失敗");
    return failed(0);
  }
  const MpegLocation loc = LocateMpegAudio(bytes);
  for (const auto& line : loc.trace) core::DebugLog(line);
  if (loc.outcome != MpegLocation::Outcome::kOk) return failed(loc.result);

  platform::DecodedPcm pcm;
  std::string why;
  // audioStart and audioLength are positions within bytes, so bytes must stay unchanged until the
  // decode is over.
  if (!platform::DecodeMpegAudio(
          std::span<const uint8_t>(bytes.data() + loc.audioStart, loc.audioLength), pcm, &why)) {
    core::DebugLog("- acmStreamConvertに失敗");
    return failed(loc.result);
  }
  core::DebugLog("+ Decode complete.");
  bytes = {};
  desc.format = FromPcm(pcm.format);
  desc.bufferBytes = static_cast<uint32_t>(pcm.bytes.size());
  int32_t err = kDsErrUninitialized;
  if (device) buffer = platform::CreateSoundBuffer(device->GetMixer(), pcm.format, pcm.bytes, &err);
  if (!buffer) {
    core::DebugLog("- DirectSound Errorcode: " + DSErrorText(err));
    return failed(loc.result);
  }
  core::DebugLog("+ Buffer created.", -1);
  return -1;
}

}  // namespace media
