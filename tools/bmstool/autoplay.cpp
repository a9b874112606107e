// bmstool autoplay CHART OUT.wav [--frame-ms N]: plays one chart headless in autoplay through
// the play loop (manual clock one frame at a time, in-memory display, pulled mixer), writes what
// the mixer played to OUT.wav (44100 Hz, 16-bit, stereo) and prints the result, one
// "key: value" per line.
#include <cstdio>
#include <string>
#include <vector>

#include "chart/chart_prepare.h"
#include "commands.h"
#include "platform/encode.h"
#include "platform/numbers.h"
#include "platform/records.h"
#include "play/headless_play.h"
#include "play/play_state.h"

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
  const play::HeadlessPlayResult r = play::RunHeadlessPlay(paths[0], options);
  if (!r.Error.empty() && r.Frames == 0) {
    std::fprintf(stderr, "%s\n", r.Error.c_str());
    return 1;
  }
  if (!platform::WriteFileAtomic(paths[1], platform::EncodeWav16(r.Samples, 2, 44100))) {
    std::fprintf(stderr, "cannot write %s\n", paths[1].c_str());
    return 1;
  }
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
  std::printf("length_ms: %d\n", chart::SongLengthMs);
  std::printf("frames: %lld\n", static_cast<long long>(r.Frames));
  if (!r.Completed) {
    std::fprintf(stderr, "%s\n", r.Error.c_str());
    return 1;
  }
  return 0;
}

const bmstool::CommandRegistrar kAutoplay("autoplay", "autoplay CHART OUT.wav [--frame-ms N]",
                                          Autoplay);

}  // namespace
