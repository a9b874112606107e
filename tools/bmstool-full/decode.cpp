// bmstool decode SOUND OUT.wav: loads one sound file the way the player does (with the
// substitute names) and writes what the mixer plays of it as 44100 Hz 16-bit stereo PCM, block
// by block as it is mixed (the sound is held once, by the mixer). The output goes to a file
// beside OUT.wav that replaces it at the end.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "../bmstool/commands.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "wav_output.h"

namespace {

constexpr int kRate = bmstool::WavOutput::kRate;
constexpr size_t kBlockFrames = 4096;

int Decode(const std::vector<std::string>& args) {
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: bmstool decode SOUND OUT.wav\n");
    return 2;
  }
  media::OpenAudioOutput = [](std::string*) { return platform::OpenPulledAudio(); };
  if (!media::DSInit(0)) {
    std::fprintf(stderr, "decode: no mixer\n");
    return 1;
  }
  media::SoundPtr sound = media::ChartSounds.Add("decode");
  std::string path = args[0];
  if (!sound->Loadfile(path)) {
    std::fprintf(stderr, "decode: cannot load %s\n", args[0].c_str());
    media::DSQuit();
    return 1;
  }
  // The sound's own length at the output rate; the last block is cut there.
  const int frameBytes = sound->fmtCh() * (sound->fmtBits() / 8);
  const uint64_t length =
      frameBytes > 0 && sound->fmtHz() > 0
          ? static_cast<uint64_t>(static_cast<double>(sound->LengthB()) / frameBytes * kRate /
                                      sound->fmtHz() +
                                  0.999999)
          : 0;

  bmstool::WavOutput wav(args[1]);
  sound->bufferPlay(true, 0);
  const auto& mixer = media::DSObject->GetMixer();
  std::vector<int16_t> block(2 * kBlockFrames);
  uint64_t written = 0;
  bool ok = true;
  while (ok && written < length && sound->isPlaying() && !wav.Truncated()) {
    mixer->Mix(block.data(), kBlockFrames);
    const size_t n = static_cast<size_t>(std::min<uint64_t>(kBlockFrames, length - written));
    ok = wav.Write(std::span<const int16_t>(block.data(), 2 * n));
    written += n;
  }
  media::DSQuit();
  if (!wav.Commit()) {
    std::fprintf(stderr, "decode: cannot write %s\n", args[1].c_str());
    return 1;
  }
  wav.ReportCut("decode: ");
  std::printf("%s: %u Hz, %u ch, %u bits, %d ms -> %llu frames\n", path.c_str(),
              static_cast<unsigned>(sound->fmtHz()), static_cast<unsigned>(sound->fmtCh()),
              static_cast<unsigned>(sound->fmtBits()), sound->Length(),
              static_cast<unsigned long long>(wav.FramesWritten()));
  return 0;
}

const bmstool::CommandRegistrar kRegister("decode", Decode);

}  // namespace
