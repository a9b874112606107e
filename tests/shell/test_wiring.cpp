// The wiring of the layers: after WireAll every hook of every layer is filled, except the ones
// whose upper side is not built yet (listed below); and the filled ones reach what exists.
#include "shell/wiring.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chart/chart_hooks.h"
#include "chart/chart_resources.h"
#include "core/core_hooks.h"
#include "media/media_hooks.h"
#include "media/screen.h"
#include "platform/platform_hooks.h"
#include "play/play_hooks.h"
#include "play/play_state.h"
#include "select/course_file.h"
#include "select/select_hooks.h"
#include "select/song_list.h"
#include "select/song_select_state.h"

namespace {

// Hooks left empty after WireAll, with the layer that will fill each. Whoever builds that layer
// fills the hook in its WireHooks and takes its row out; the test fails for a row whose hook is
// filled, so the list cannot go stale.
struct Unwired {
  const char* hook;  // "<layer>.<hook>"
  const char* filler;
};
const Unwired kUnwired[] = {
    // Listeners only: the block trace keeps no output, so nothing in the program fills it.
    {"core.DebugWrite", "nobody (tests and a debug console listen)"},
};

using HookList = std::vector<std::pair<std::string_view, bool>>;

struct Layer {
  const char* name;
  HookList hooks;
  size_t structBytes;
};

// Every hooks struct holds std::function members only, all of one size: the struct's size says
// how many there are, so a hook added without its row in Filled() is caught here.
template <typename H>
Layer Describe(const char* name, const H& hooks) {
  return {name, hooks.Filled(), sizeof(H)};
}

std::vector<Layer> Layers() {
  return {Describe("platform", platform::Hooks), Describe("core", core::Hooks),
          Describe("media", media::Hooks), Describe("chart", chart::Hooks),
          Describe("play", play::Hooks), Describe("select", songselect::Hooks)};
}

class WiringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::ResetAll();
    shell::WireAll();
  }
  void TearDown() override { shell::ResetAll(); }
};

TEST_F(WiringTest, EveryHookIsFilledButTheOnesOfLayersNotBuiltYet) {
  std::set<std::string> unwired;
  for (const Unwired& u : kUnwired) unwired.insert(u.hook);
  std::set<std::string> seen;
  for (const Layer& layer : Layers()) {
    SCOPED_TRACE(layer.name);
    EXPECT_EQ(layer.hooks.size() * sizeof(std::function<void()>), layer.structBytes)
        << "a hook of " << layer.name << " is missing from its Filled() list";
    for (const auto& [hook, filled] : layer.hooks) {
      const std::string name = std::string(layer.name) + "." + std::string(hook);
      seen.insert(name);
      if (unwired.count(name)) {
        EXPECT_FALSE(filled) << name << " is filled now: take it off the list of unwired hooks";
      } else {
        EXPECT_TRUE(filled) << name << " is left at its default after WireAll";
      }
    }
  }
  for (const std::string& name : unwired) EXPECT_TRUE(seen.count(name)) << name << " is no hook";
}

TEST_F(WiringTest, ResetEmptiesEveryHook) {
  shell::ResetAll();
  for (const Layer& layer : Layers()) {
    for (const auto& [hook, filled] : layer.hooks) EXPECT_FALSE(filled) << layer.name << "." << hook;
  }
}

// What the filled hooks reach: the play engine's message line, its clock, the chart's images,
// the course's songs.
TEST_F(WiringTest, FilledHooksReachTheLayersThatAnswerThem) {
  chart::Hooks.ShowMessage("WAV LOAD: 1F");
  EXPECT_TRUE(media::OnScreenMessage.MessageShown);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "WAV LOAD: 1F");

  chart::Hooks.SetPlayClockTempo(150, 225, 0.18);
  EXPECT_EQ(play::PlayClock.EffectiveBpm, 225);

  chart::ddsBMP[1] = platform::Surface::Create(4, 4, platform::PixelDepth::k16);
  media::Hooks.ReleaseChartImages();
  EXPECT_FALSE(chart::ddsBMP[1]);

  songselect::Course.SongCount = 1;
  songselect::CourseSongs.assign(2, songselect::EmptyCourseSlot());
  songselect::CourseSongs[0].Title = "first";
  ASSERT_EQ(chart::Hooks.CourseSongs().size(), 1u);
  ASSERT_NE(play::Hooks.CourseSong(0), nullptr);
  EXPECT_EQ(play::Hooks.CourseSong(0)->Title, "first");
  EXPECT_EQ(play::Hooks.CourseSong(1), nullptr) << "the empty slot after the last song";

  songselect::ClearList();
  songselect::AddListEntry("");
  songselect::SongList[0].FilePath = "/songs/x.bms";
  EXPECT_EQ(play::Hooks.SelectedChartPath(), "/songs/x.bms");
  play::Hooks.MarkSelectedPlayed(true);
  EXPECT_TRUE(songselect::ListPlayed[0] && songselect::ListCleared[0]);
  int16_t ctrl = 29;
  media::Hooks.DispatchKeyDown(ctrl);
  EXPECT_TRUE(songselect::Keys.CtrlHeld);
}

}  // namespace
