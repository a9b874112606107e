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

  GameState = kStatePlaying;
  ASSERT_TRUE(media::CurrentGameState);
  EXPECT_EQ(media::CurrentGameState(), kStatePlaying);
  EXPECT_EQ(media::GameStateHook(), kStatePlaying);

  chart::ddsBMP[1] = platform::Surface::Create(4, 4, platform::PixelDepth::k16);
  media::ReleaseChartImagesHook();
  EXPECT_FALSE(chart::ddsBMP[1]);

  ResetPlayState();
  chart::ResetChartResources();
  chart::ResetResourceHooks();
  media::CurrentGameState = nullptr;
}

}  // namespace
}  // namespace play
