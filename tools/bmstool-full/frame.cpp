// bmstool frame CHART MS OUT.bmp [--skin FILE] [--dp] [--depth 16|32]: plays a chart in autoplay
// on the in-memory display with the play screen drawing every frame, and writes the frame drawn
// at play time MS (the first one at or after it) as a 24-bit BMP (a PNG when OUT ends in
// ".png"). The skins are those of the data folder beside the tool: kvr_scr.brd read first, as at
// start-up, then default.brd, or default_dp.brd for a double-play chart (--dp plays the chart as
// double play); --skin draws with another skin.
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "chart/chart_hooks.h"
#include "../bmstool/commands.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/settings.h"
#include "draw/draw_hooks.h"
#include "draw/skin.h"
#include "media/bitmap_font.h"
#include "media/screen.h"
#include "platform/encode.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "platform/text.h"
#include "play/headless_play.h"
#include "play/play_state.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: bmstool frame CHART MS OUT.bmp [--skin FILE] [--dp] [--depth 16|32]\n");
  return 2;
}

int Frame(const std::vector<std::string>& args) {
  std::vector<std::string> paths;
  std::string skin;
  bool doublePlay = false;
  int depth = 32;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--skin" && i + 1 < args.size()) {
      skin = args[++i];
    } else if (args[i] == "--dp") {
      doublePlay = true;
    } else if (args[i] == "--depth" && i + 1 < args.size()) {
      const auto d = platform::ParseInt32Strict(args[++i]);
      if (!d || (*d != 16 && *d != 32)) return Usage();
      depth = *d;
    } else {
      paths.push_back(args[i]);
    }
  }
  if (paths.size() != 3) return Usage();
  const auto ms = platform::ParseInt32Strict(paths[1]);
  if (!ms || *ms < 0) {
    std::fprintf(stderr, "bad play time: %s\n", paths[1].c_str());
    return 2;
  }

  core::InitAppPath();
  const std::string data = core::DataPath();
  // The start-up skin, then the skins of the play modes (1P, 2P, DP).
  std::array<std::string, 4> skins = {data + "/kvr_scr.brd", data + "/default.brd", data + "/default.brd",
                                      data + "/default_dp.brd"};
  if (!skin.empty()) skins = {skin, skin, skin, skin};
  for (const std::string& file : skins) {
    if (!platform::IsRegularFile(file)) {
      std::fprintf(stderr, "cannot read skin: %s\n", file.c_str());
      return 1;
    }
  }

  play::HeadlessPlayOptions options;
  options.LandOnPlayMs = *ms;
  options.ScreenColors = depth == 16 ? 1 : 3;
  options.SetUp = [&] {
    core::InitAppPath();  // the run starts from cleared settings
    draw::ResetAll();
    draw::WireHooks();
    core::Config.SkinMap = {skins[1], skins[2], skins[3]};
    if (doublePlay) chart::Options.ForcedPlayer = 3;
    // As the start sequence does before any chart: the bitmap font of the title and the
    // message line, and the start-up skin, whose title width pads the chart's title marquee.
    media::FontBMP.LoadFontConfig(data + "/graphic/font.dat");
    draw::loadSkin(skins[0], 0);
  };
  const std::string& out = paths[2];
  const bool png = out.size() > 4 && platform::IEqualsAscii(std::string_view(out).substr(out.size() - 4), ".png");
  bool taken = false, written = false;
  options.BetweenFrames = [&](int32_t) {
    if (taken || core::GameState != core::kStatePlaying) return;
    if (play::PlayClock.ElapsedMs < *ms || !media::ddsBack) return;
    taken = true;
    if (png) {
      written = platform::SavePng(*media::ddsBack, out);
    } else {
      const std::vector<uint8_t> picture = platform::EncodeBmp24(*media::ddsBack);
      written = platform::WriteFileAtomic(out, std::string_view(reinterpret_cast<const char*>(picture.data()), picture.size()));
    }
    play::Flags.StopRequest = true;
  };
  const play::HeadlessPlayResult r = play::RunHeadlessPlay(paths[0], options);
  if (!r.Error.empty() && r.Frames == 0) {
    std::fprintf(stderr, "%s\n", r.Error.c_str());
    return 1;
  }
  if (!taken) {
    std::fprintf(stderr, "the play ended before %d ms\n", *ms);
    return 1;
  }
  if (!written) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("play_ms: %d\n", play::PlayClock.ElapsedMs);
  std::printf("frames: %lld\n", static_cast<long long>(r.Frames));
  return 0;
}

bmstool::CommandRegistrar reg("frame", &Frame);

}  // namespace
