// The play engine's links to the layers below: what start-up installs must reach the pieces that
// exist, so a message, a screen state or a shut-down is not lost in an empty hook.
#include <gtest/gtest.h>

#include "chart/chart_resources.h"
#include "media/input.h"
#include "media/screen.h"
#include "play/engine_links.h"
#include "play/play_state.h"

namespace play {
namespace {

TEST(EngineLinks, InstalledHooksReachThePlayEngineAndTheChart) {
  ResetPlayState();
  chart::ResetChartResources();
  InstallChartHooks();
  InstallMediaHooks();

  chart::ResourceLinks.ShowMessage("WAV LOAD: 1F");
  EXPECT_TRUE(MessageShown);
  EXPECT_EQ(MessageText, "WAV LOAD: 1F");

  chart::ddsBMP[1] = platform::Surface::Create(4, 4, platform::PixelDepth::k16);
  media::ReleaseChartImagesHook();
  EXPECT_FALSE(chart::ddsBMP[1]);

  ResetPlayState();
  chart::ResetChartResources();
  chart::ResetResourceHooks();
}

}  // namespace
}  // namespace play
