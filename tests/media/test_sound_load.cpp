// Sound files: the RIFF walk on WAVE files built byte by byte, the MP3 fixture, the other
// WAVE formats, the substitute names and locating MPEG audio in a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "media/sound.h"
#include "media/sound_load.h"
#include "support/temp_dir.h"
#include "test_sound_support.h"

namespace {

using namespace soundtest;
using media::SoundPtr;

// tone.mp3: 0.1 s (2205 samples) of a 440 Hz sine at half amplitude, 22050 Hz mono, MPEG-2
// Layer III at 64 kbit/s, its first frame the encoder's Info frame giving delay and padding
// (sox synth, then lame -b 64 -m m). 1461 bytes.
std::string ToneMp3() {
  // Opened as binary so that no byte of the MP3 is changed on the way in. If the file can't be
  // opened the string is empty, and the test fails when it checks that the sound loaded.
  std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/sound/tone.mp3", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SoundLoadTest : public SoundTest {
 protected:
  // Writes the bytes to a temporary file and loads that as a chart sound, with one name serving as
  // key and file name. The result of Loadfile is dropped, so callers must ask Enabled().
  SoundPtr LoadBytes(const std::string& name, const std::string& bytes) {
    SoundPtr s = media::ChartSounds.Add(name);
    std::string path = dir_.Write(name, bytes);
    s->Loadfile(path);
    return s;
  }
  // Gives the largest absolute sample in the next frames. Pull takes them from the running
  // playback, so a second call goes on where the first stopped.
  int Peak(size_t frames) {
    int peak = 0;
    for (int v : Pull(frames)) peak = std::max(peak, std::abs(v));
    return peak;
  }
  testsupport::TempDir dir_;
};

TEST_F(SoundLoadTest, WaveFilesBuiltByteByByte) {
  const std::string pcm = Samples16({1000, -1000, 2000, -2000});
  // The third argument of Chunk writes a false length into the header, while the real data stays 8
  // bytes. Lengths of 1000 and 0xFFFFFFFF must therefore still give lengthB 8. In the "junk" row
  // 0xFFFFFFF0 reads as -16 when taken as signed, and the file is refused.
  struct Row {
    const char* what;
    std::string file;
    bool loads;
    int hz, channels, bits, lengthB;
    std::vector<int> heard;  // the first frames, left channel
  } rows[] = {
      {"16-bit mono", MonoWave({1000, -1000, 2000, -2000}), true, 44100, 1, 16, 8,
       {1000, -1000, 2000, -2000, 0}},
      {"16-bit stereo", Riff("WAVE", {Fmt(1, 2, 44100, 16), Chunk("data", pcm)}), true, 44100, 2,
       16, 8, {1000, 2000, 0}},
      {"8-bit mono", Riff("WAVE", {Fmt(1, 1, 44100, 8), Chunk("data", "\x80\xC0\x40")}), true,
       44100, 1, 8, 3, {0, 16384, -16384, 0}},
      {"odd LIST chunk before fmt",
       Riff("WAVE", {Chunk("LIST", "INFOabc"), Fmt(1, 1, 44100, 16), Chunk("data", pcm)}), true,
       44100, 1, 16, 8, {1000, -1000}},
      {"data before fmt", Riff("WAVE", {Chunk("data", pcm), Fmt(1, 1, 44100, 16)}), false, 0, 0, 0,
       0, {}},
      {"truncated data plays the part present",
       Riff("WAVE", {Fmt(1, 1, 44100, 16), Chunk("data", pcm, 1000)}), true, 44100, 1, 16, 8,
       {1000, -1000, 2000, -2000, 0}},
      {"data length of 4 GB", Riff("WAVE", {Fmt(1, 1, 44100, 16), Chunk("data", pcm, 0xFFFFFFFF)}),
       true, 44100, 1, 16, 8, {1000, -1000}},
      {"negative chunk length ends the walk",
       Riff("WAVE", {Chunk("junk", "xx", 0xFFFFFFF0), Fmt(1, 1, 44100, 16), Chunk("data", pcm)}),
       false, 0, 0, 0, 0, {}},
      {"short fmt chunk", Riff("WAVE", {Chunk("fmt ", "\x01\x00\x01\x00"), Chunk("data", pcm)}),
       false, 0, 0, 0, 0, {}},
      {"no data chunk", Riff("WAVE", {Fmt(1, 1, 44100, 16)}), false, 0, 0, 0, 0, {}},
      {"header only", "RIFF\x04\x00\x00\x00WAVE", false, 0, 0, 0, 0, {}},
      {"not a sound", "hello, this is text and not a sound file at all", false, 0, 0, 0, 0, {}},
      {"rate 0", Riff("WAVE", {Fmt(1, 1, 0, 16), Chunk("data", pcm)}), false, 0, 0, 0, 0, {}},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The running number gives each row a key and file of its own.
    SoundPtr s = LoadBytes("w" + std::to_string(n++) + ".wav", r.file);
    ASSERT_EQ(s->Enabled(), r.loads);
    // Rows that must not load carry zeros for the format, and those are not compared.
    if (!r.loads) continue;
    EXPECT_EQ(s->fmtHz(), r.hz);
    EXPECT_EQ(s->fmtCh(), r.channels);
    EXPECT_EQ(s->fmtBits(), r.bits);
    EXPECT_EQ(s->LengthB(), r.lengthB);
    s->bufferPlay(true, 0);
    // A 0 at the end of heard checks for silence after the last sample. 8-bit samples are unsigned
    // around 0x80, so 0xC0 is 64 above the middle and is heard as 64 * 256 = 16384. In the stereo
    // row the left channel takes every other value: 1000, 2000.
    EXPECT_EQ(Pull(r.heard.size()), r.heard);
    // Some rows pull fewer frames than the sound has. Without the stop, the rest would be mixed
    // into the next row's samples.
    s->bufferStop();
  }
}

TEST_F(SoundLoadTest, OtherWaveFormatsGoThroughThePlatformLoader) {
  // IEEE float (tag 3), mono: 0.5 and -0.25.
  const float samples[] = {0.5f, -0.25f};
  // Copies the floats as they lie in memory, which matches the file format on a little-endian
  // machine.
  std::string data(reinterpret_cast<const char*>(samples), sizeof samples);
  // The fields in order are tag 3, one channel, the rate, 44100 * 4 bytes per second, 4 bytes per
  // frame and 32 bits per sample.
  std::string fmt = Le16(3) + Le16(1) + Le32(44100) + Le32(44100 * 4) + Le16(4) + Le16(32);
  SoundPtr s = LoadBytes("float.wav", Riff("WAVE", {Chunk("fmt ", fmt), Chunk("data", data)}));
  ASSERT_TRUE(s->Enabled());
  EXPECT_TRUE(Traced("Unknown format(3): Using CreateSoundBufferFromFile()"));
  // The loader converts the sound, so the format reported is that of the 16-bit buffer and not the
  // file's 32 bits.
  EXPECT_EQ(s->fmtBits(), 16);
  s->bufferPlay(true, 0);
  auto out = Pull(3);
  // 0.5 * 32768 = 16384 and -0.25 * 32768 = -8192, with 2 steps of room for rounding.
  EXPECT_NEAR(out[0], 16384, 2);
  EXPECT_NEAR(out[1], -8192, 2);
  EXPECT_EQ(out[2], 0);

  // 24-bit PCM: the top 16 bits are heard, give or take the converter's rounding.
  // 0x123456 -> 0x1234, 0xFEDCBA -> 0xFEDC (-292).
  SoundPtr wide = LoadBytes("wide.wav", Riff("WAVE", {Fmt(1, 1, 44100, 24),
                                                      Chunk("data", "\x56\x34\x12\xBA\xDC\xFE")}));
  ASSERT_TRUE(wide->Enabled());
  EXPECT_EQ(wide->fmtBits(), 16);
  // Two 24-bit samples take 6 bytes in the file and become two 16-bit samples of 2 bytes each.
  EXPECT_EQ(wide->LengthB(), 4);
  wide->bufferPlay(true, 0);
  const auto heard = Pull(3);
  EXPECT_NEAR(heard[0], 0x1234, 1);
  EXPECT_NEAR(heard[1], -292, 1);
  EXPECT_EQ(heard[2], 0);

  // A format nothing reads: no buffer.
  std::string odd = Le16(0x1234) + Le16(1) + Le32(44100) + Le32(88200) + Le16(2) + Le16(16);
  // Only the tag is unusual here. The rest of the fmt chunk describes valid 16-bit mono, so the
  // refusal is due to the tag.
  SoundPtr bad = LoadBytes("odd.wav", Riff("WAVE", {Chunk("fmt ", odd), Chunk("data", "abcd")}));
  EXPECT_FALSE(bad->Enabled());
}

TEST_F(SoundLoadTest, Mp3FileDecodesFromItsFirstFrame) {
  SoundPtr s = LoadBytes("tone.mp3", ToneMp3());
  ASSERT_TRUE(s->Enabled());
  EXPECT_EQ(s->fmtHz(), 22050);
  EXPECT_EQ(s->fmtCh(), 1);
  EXPECT_EQ(s->fmtBits(), 16);
  // Exactly the samples encoded: the first frames are not lost and the padding is trimmed.
  EXPECT_EQ(s->LengthB(), 2 * 2205);
  // Length is in milliseconds: 2205 samples / 22050 Hz = 0.1 s.
  EXPECT_EQ(s->Length(), 100);
  s->bufferPlay(true, 0);
  // Played at 44100 Hz the 0.1 s sine lasts 4410 output frames at about half amplitude.
  const int peak = Peak(4000);
  // Half amplitude is about 16384. The wide limits allow for what lossy coding and the change of
  // rate do to the peak, but silence, noise at full scale or a wrong gain would fall outside.
  EXPECT_GT(peak, 12000);
  EXPECT_LT(peak, 20000);
}

TEST_F(SoundLoadTest, Mp3InTagsAndRiffWrappersDecodesTheSame) {
  const std::string mp3 = ToneMp3();
  // The bare file is the reference for the wrapped ones below.
  SoundPtr plain = LoadBytes("plain.mp3", mp3);
  ASSERT_TRUE(plain->Enabled());
  // ID3v2.3 of 4096 bytes in front (size 0x00 0x00 0x20 0x00), ID3v1 behind.
  std::string id3v2 = std::string("ID3\x03\x00\x00\x00\x00\x20\x00", 10) + std::string(4096, 'x');
  // An ID3v1 tag is always 128 bytes: "TAG" and 125 more. The ID3v2 size above holds 7 bits per
  // byte, so 0x20 in the third place is 32 * 128 = 4096. That string is given its length of 10
  // because a plain literal would end at the first zero byte.
  std::string id3v1 = "TAG" + std::string(125, 'y');
  std::string fmt85 = Le16(85) + Le16(1) + Le32(22050) + Le32(4000) + Le16(1) + Le16(0);
  struct Row {
    const char* what;
    std::string file;
  } rows[] = {
      {"ID3v2 and ID3v1", id3v2 + mp3 + id3v1},
      {"RIFF WAVE of format 85", Riff("WAVE", {Chunk("fmt ", fmt85), Chunk("data", mp3)})},
      {"RIFF RMP3", Riff("RMP3", {Chunk("data", mp3)})},
      {"data length past the end", Riff("RMP3", {Chunk("data", mp3, 900000)})},
  };
  int n = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    SoundPtr s = LoadBytes("m" + std::to_string(n++) + ".mp3", r.file);
    ASSERT_TRUE(s->Enabled());
    // An equal length shows that neither tag nor wrapper bytes were decoded as sound, and that the
    // padding was still trimmed.
    EXPECT_EQ(s->LengthB(), plain->LengthB());
    EXPECT_EQ(s->fmtHz(), 22050);
  }
}

TEST_F(SoundLoadTest, MissingFilesAreLookedForAsMp3ThenWav) {
  const std::string wave = MonoWave({1, 2});
  dir_.Write("song.mp3", ToneMp3());
  dir_.Write("song.wav", wave);
  dir_.Write("only.WAV", wave);
  dir_.Write("pack.wav", wave);
  // For a missing file the text after the last "." is replaced, first by mp3 and then by wav. In
  // "pack.v1/key" the last "." belongs to the folder, so the name cut there is "pack" and pack.wav
  // is found.
  struct Row {
    std::string asked;
    bool loads;
    std::string used;  // the file name the sound keeps
  } rows[] = {
      {"song.ogg", true, "song.mp3"},      // mp3 before wav
      {"only.ogg", true, "only.wav"},      // found in another letter case
      {"SONG.MP3", true, "SONG.MP3"},      // exists as written, in any case
      {"pack.v1/key", true, "pack.wav"},   // the only "." is in a folder name
      {"gone.wav", false, "gone.wav"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.asked);
    // Keeps the trace to this row, so an error line can't come from an earlier one.
    trace_.clear();
    SoundPtr s = media::ChartSounds.Add(r.asked);
    std::string path = dir_.File(r.asked);
    EXPECT_EQ(s->Loadfile(path), r.loads);
    // Loadfile takes the path by reference and rewrites it to the name it used. "only.ogg" yields
    // the spelling that was tried, "only.wav", and not the "only.WAV" on disk. When nothing is
    // found the path stays as asked.
    EXPECT_EQ(path, dir_.File(r.used));
    if (r.loads) {
      EXPECT_EQ(s->FileName(), dir_.File(r.used));
    } else {
      // The name is written out because gone.wav is the only row that fails. Another failing row
      // would need its own text here.
      EXPECT_TRUE(Traced("File gone.wav - ERROR: Not Exist"));
    }
  }
}

TEST_F(SoundLoadTest, FoldersAndDevicesAreNotSoundFiles) {
  std::string folder = dir_.File("folder.wav");
  // The folder exists and has a sound file's ending, so neither of these may be enough to pass as
  // a sound.
  std::filesystem::create_directory(folder);
  SoundPtr s = media::ChartSounds.Add("#1");
  EXPECT_FALSE(s->Loadfile(folder));
  // Reading this device never reaches an end, so a loader that tried to read it whole would not
  // return.
  std::string device = "/dev/zero";
  EXPECT_FALSE(s->Loadfile(device));
}

// Locating the MPEG audio of a file, without decoding it.
std::string FrameHeader(uint8_t b1, uint8_t b2, uint8_t b3) {
  // The braces make a string of exactly four characters, so a zero byte in the header is kept.
  return std::string{'\xFF', static_cast<char>(b1), static_cast<char>(b2), static_cast<char>(b3)};
}

TEST(MpegLocateTest, HeaderAndTagTable) {
  using Outcome = media::MpegLocation::Outcome;
  const std::string body(400, '\0');
  // 0xFB: MPEG-1 Layer III; 0x90: 128 kbit/s, 44100 Hz; 0xC0: single channel.
  const std::string mpeg1 = FrameHeader(0xFB, 0x90, 0x00) + body;
  // The start offsets follow from the sizes in front. The ID3v2.3 tag takes 10 + 4096 = 4106
  // bytes; the ID3v2.4 tag takes 10 + 128 + a footer of 10 = 148. In a RIFF file the data begins
  // after 12 bytes of file header and 8 of chunk header, at 20. With a pad chunk of 8 + 110 bytes
  // the data chunk starts at 130, and that file is refused. A length of 404 is the 4 byte header
  // and the 400 byte body.
  struct Row {
    const char* what;
    std::string file;
    // The last two rows spoil one header field each. 0xF9 has 00 in the layer bits, a reserved
    // value, and gives kFail. 0x9C has 11 in the sample-rate bits, also reserved, and has the
    // outcome kBadRate to itself.
    Outcome outcome;
    // Checked separately because the outcome does not settle it: kFail comes with 0 in most rows
    // but with 999 for RIFF WAVE PCM.
    int32_t result;
    size_t audioStart, audioLength;  // audioLength 0: not checked
  } rows[] = {
      {"128 bytes", std::string(128, '\xFF'), Outcome::kFail, 0, 0, 0},
      {"plain", mpeg1, Outcome::kOk, 0, 0, 404},
      {"ID3v2.3 of 4096", std::string("ID3\x03\x00\x00\x00\x00\x20\x00", 10) +
                              std::string(4096, 'x') + mpeg1, Outcome::kOk, 0, 4106, 404},
      {"ID3v2.4 with footer", std::string("ID3\x04\x00\x10\x00\x00\x01\x00", 10) +
                                  std::string(138, 'x') + mpeg1, Outcome::kOk, 0, 148, 404},
      {"ID3v2 larger than the file", std::string("ID3\x03\x00\x00\x00\x00\x20\x00", 10) + mpeg1,
       Outcome::kFail, 0, 0, 0},
      {"ID3v1 tag", mpeg1 + "TAG" + std::string(125, 'z'), Outcome::kOk, 0, 0, 404},
      {"RIFF WAVE PCM", Riff("WAVE", {Fmt(1, 1, 44100, 16), Chunk("data", body)}), Outcome::kFail,
       999, 0, 0},
      {"RIFF RMP3 data at 130",
       Riff("RMP3", {Chunk("pad ", std::string(110, 'p')), Chunk("data", mpeg1)}), Outcome::kFail, 0,
       0, 0},
      {"RMP3 data of 40000 bytes cut to the file", Riff("RMP3", {Chunk("data", mpeg1, 40000)}),
       Outcome::kOk, 0, 20, 404},
      {"RMP3 data shorter than a header with TAG after it",
       Riff("RMP3", {Chunk("data", "\xFF\xFB", 2), "TAG" + body}), Outcome::kNotMpeg, 999, 20, 0},
      {"Ogg", "OggS" + body, Outcome::kNotMpeg, 999, 0, 0},
      {"layer bits 00", FrameHeader(0xF9, 0x90, 0x00) + body, Outcome::kFail, 0, 0, 0},
      {"sample-rate index 3", FrameHeader(0xFB, 0x9C, 0x00) + body, Outcome::kBadRate, 0, 0, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const std::vector<uint8_t> bytes(r.file.begin(), r.file.end());
    const media::MpegLocation loc = media::LocateMpegAudio(bytes);
    EXPECT_EQ(loc.outcome, r.outcome);
    EXPECT_EQ(loc.result, r.result);
    // A failing row with audioStart 0 leaves the start unchecked; one with another value, such as
    // the 20 of the short RMP3 data, is compared too.
    if (r.outcome == Outcome::kOk || r.audioStart != 0) {
      EXPECT_EQ(loc.audioStart, r.audioStart);
    }
    if (r.audioLength != 0) {
      EXPECT_EQ(loc.audioLength, r.audioLength);
    }
    // Holds for failures as well: start and length must stay within the file, whatever lengths its
    // headers claim.
    EXPECT_LE(loc.audioStart + loc.audioLength, bytes.size());
  }
}

TEST(MpegLocateTest, FormatOfTheFirstFrame) {
  const std::string body(400, '\0');
  // In these rows version 0 is MPEG-1 and 1 is MPEG-2, and only the header ending in 0xC0 is
  // single channel. blockSize is rounded to the nearest whole number, so 208.98 becomes 209.
  // avgBytes is the bit rate in bytes: 128 kbit/s is 128000 / 8 = 16000.
  struct Row {
    std::string header;
    int32_t layer, version, bitrate, rate, channels;
    uint16_t blockSize;
    uint32_t avgBytes;
  } rows[] = {
      // 128 * 144000 / 44100 = 417.96 -> 418
      {FrameHeader(0xFB, 0x90, 0x00), 3, 0, 128, 44100, 2, 418, 16000},
      // MPEG-2 Layer III, 32 kbit/s at 22050 Hz, single channel: 32 * 144000 / 22050 = 208.98
      {FrameHeader(0xF3, 0x40, 0xC0), 3, 1, 32, 22050, 1, 209, 4000},
      // MPEG-1 Layer II 192 kbit/s at 48000 Hz: 576
      {FrameHeader(0xFD, 0xA4, 0x40), 2, 0, 192, 48000, 2, 576, 24000},
  };
  for (const Row& r : rows) {
    const std::string file = r.header + body;
    const media::MpegLocation loc =
        media::LocateMpegAudio(std::vector<uint8_t>(file.begin(), file.end()));
    // The format fields are worth comparing only once a frame has been found, so a failure ends
    // the test here.
    ASSERT_EQ(loc.outcome, media::MpegLocation::Outcome::kOk);
    EXPECT_EQ(loc.layer, r.layer);
    EXPECT_EQ(loc.versionIndex, r.version);
    EXPECT_EQ(loc.bitrate, r.bitrate);
    EXPECT_EQ(loc.sampleRate, r.rate);
    EXPECT_EQ(loc.channels, r.channels);
    EXPECT_EQ(loc.format.blockSize, r.blockSize);
    EXPECT_EQ(loc.format.wfx.avgBytesPerSec, r.avgBytes);
  }
}

TEST(MpegLocateTest, FourCC) {
  // The first character goes into the lowest byte: 'W' is 0x57 at the right end and 'E' is 0x45 at
  // the left. This is how the four bytes read as a little-endian number.
  EXPECT_EQ(media::MakeFourCC("WAVE"), 0x45564157u);
  // The space counts as a character and becomes the 0x20 in the top byte.
  EXPECT_EQ(media::MakeFourCC("MEM "), 0x204D454Du);
}

}  // namespace
