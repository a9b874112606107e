// bmstool decode SOUND OUT.wav: loads one sound file the way the player does (with the
// substitute names) and writes what the mixer plays of it as 44100 Hz 16-bit stereo PCM.
#include <cstdio>
#include <string>
#include <vector>

#include "commands.h"
#include "media/sound.h"
#include "media/sound_device.h"
#include "platform/encode.h"
#include "platform/records.h"

namespace {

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
  sound->bufferPlay(true, 0);
  const auto& mixer = media::DSObject->GetMixer();
  std::vector<int16_t> pcm;
  std::vector<int16_t> block(2 * 4096);
  // The player's sounds are at most a few minutes long; the cap only guards the loop.
  const size_t kMaxFrames = size_t{44100} * 60 * 60;
  while (sound->isPlaying() && pcm.size() / 2 < kMaxFrames) {
    mixer->Mix(block.data(), 4096);
    pcm.insert(pcm.end(), block.begin(), block.end());
  }
  // The last block runs past the end of the sound: cut it at the sound's own length.
  const int frameBytes = sound->fmtCh() * (sound->fmtBits() / 8);
  if (frameBytes > 0 && sound->fmtHz() > 0) {
    const double frames =
        static_cast<double>(sound->LengthB()) / frameBytes * 44100.0 / sound->fmtHz();
    const size_t keep = static_cast<size_t>(frames + 0.999999);
    if (pcm.size() / 2 > keep) pcm.resize(keep * 2);
  }

  const std::vector<uint8_t> out = platform::EncodeWav16(pcm, 2, 44100);
  media::DSQuit();
  if (!platform::WriteFileAtomic(args[1], out)) {
    std::fprintf(stderr, "decode: cannot write %s\n", args[1].c_str());
    return 1;
  }
  std::printf("%s: %u Hz, %u ch, %u bits, %d ms -> %zu frames\n", path.c_str(),
              static_cast<unsigned>(sound->fmtHz()), static_cast<unsigned>(sound->fmtCh()),
              static_cast<unsigned>(sound->fmtBits()), sound->Length(), pcm.size() / 2);
  return 0;
}

const bmstool::CommandRegistrar kRegister("decode", "decode SOUND OUT.wav", Decode);

}  // namespace
