// The game's display opened on whatever display the test set (platform::SetDisplay) and the
// surfaces made, as the start sequence does for a window that shows its picture by a blit.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "core/settings.h"
#include "media/screen.h"

namespace testsupport {

// screenColors: the ScreenColors setting (1 16-bit, 3 32-bit).
inline void OpenWindowedScreen(int screenColors) {
  core::Config.ScreenColors = static_cast<uint8_t>(screenColors);
  core::Config.ddmode_Windowed = true;
  core::Config.DirectBlt = true;
  ASSERT_TRUE(media::DXInit());
  media::SaveWindowRect(true);
  media::SetupWindow();
  media::InitDD();
  media::CreateSurfaces();
  ASSERT_NE(media::ddsBack, nullptr);
}

}  // namespace testsupport
