// bmstool autoplay CHART OUT.wav [--frame-ms N]: plays one chart headless in autoplay through
// the play loop (manual clock one frame at a time, in-memory display, pulled mixer), writes what
// the mixer played to OUT.wav (44100 Hz, 16-bit, stereo) as it is mixed, and prints the result,
// one "key: value" per line. The sound goes to a file beside OUT.wav that replaces it at the
// end, so memory stays bounded for the longest chart and a failed run leaves OUT.wav as it was.
#include <cstdio>
#include <string>
#include <vector>

#include "../bmstool/commands.h"
#include "chart/chart_prepare.h"
#include "platform/numbers.h"
#include "play/headless_play.h"
#include "play/play_state.h"
#include "wav_output.h"

namespace {

int Autoplay(const std::vector<std::string>& args) {
  play::HeadlessPlayOptions options;
  std::vector<std::string> paths;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--frame-ms" && i + 1 < args.size()) {
      auto ms = platform::ParseInt32Strict(args[++i]);
      if (!ms || *ms < 1 || *ms > 1000) {
        std::fprintf(stderr, "bad --frame-ms: %s\n", args[i].c_str());
        return 2;
      }
      options.FrameMs = *ms;
    } else {
      paths.push_back(args[i]);
    }
  }
  if (paths.size() != 2) {
    std::fprintf(stderr, "usage: bmstool autoplay CHART OUT.wav [--frame-ms N]\n");
    return 2;
  }
  const std::string& out = paths[1];
  // The file is made with the first mixed frame: a chart that cannot be played touches nothing.
  bmstool::WavOutput wav(out);
  // Mixing stops once the WAVE file is full.
  options.SampleSink = [&](std::span<const int16_t> samples) { return wav.Write(samples) && !wav.Truncated(); };

  const play::HeadlessPlayResult r = play::RunHeadlessPlay(paths[0], options);
  if (!r.Error.empty() && r.Frames == 0) {
    std::fprintf(stderr, "%s\n", r.Error.c_str());
    return 1;
  }
  if (!wav.Commit()) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  wav.ReportCut("");
  const auto& s = play::Stats[0];
  std::printf("perfect: %d\n", s.JudgeCounts[0]);
  std::printf("great: %d\n", s.JudgeCounts[1]);
  std::printf("good: %d\n", s.JudgeCounts[2]);
  std::printf("bad: %d\n", s.JudgeCounts[3]);
  std::printf("poor: %d\n", s.JudgeCounts[4]);
  std::printf("max_combo: %d\n", s.MaxCombo);
  std::printf("score: %s\n", platform::FormatInt(platform::RoundHalfEven64(s.Score)).c_str());
  std::printf("jpts: %s\n", platform::FormatFloat(s.JPts).c_str());
  std::printf("gauge: %s\n", platform::FormatFloat(s.Gauge).c_str());
  std::printf("length_ms: %d\n", chart::Prepared.SongLengthMs);
  std::printf("frames: %lld\n", static_cast<long long>(r.Frames));
  std::printf("sound_frames: %llu\n", static_cast<unsigned long long>(wav.FramesWritten()));
  if (wav.Truncated()) std::printf("sound_cut: yes\n");
  if (!r.Completed) {
    std::fprintf(stderr, "%s\n", r.Error.c_str());
    return 1;
  }
  return 0;
}

const bmstool::CommandRegistrar kAutoplay("autoplay", Autoplay);

}  // namespace
