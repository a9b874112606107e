/*
 * Checks two tables that the draw engine derives from the settings: the option icon shown in each
 * slot, and the X at which each lane stands for the chosen turntable side. Both tests walk a table
 * of rows within one fixture, writing the settings, calling the update function and comparing the
 * global arrays. Nothing is reset between rows, so a row has to write each setting its result
 * depends on.
 */
#include "draw/option_icons.h"

#include <gtest/gtest.h>

#include <array>

#include "chart/chart_hooks.h"
#include "core/settings.h"
#include "draw/skin.h"
#include "play/play_state.h"
#include "skin_fixture.h"

namespace draw {
namespace {

using skintest::SkinTest;

TEST_F(SkinTest, OptionIconSlotsFromTheSettings) {
  struct Row {
    const char* name;
    bool hidden, sudden, stealth, random, exRandom, accel, vexa, demo, showRec, pressure;
    std::array<int32_t, 6> slots;  // slots 1..6
  };
  const Row rows[] = {
      {"nothing on", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"hidden", 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, {1, 0, 0, 0, 0, 0}},
      {"hidden and sudden: HIDSUD", 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, {3, 0, 0, 0, 0, 0}},
      {"stealth alone", 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, {4, 0, 0, 0, 0, 0}},
      {"stealth with another: none", 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"stealth with sudden: none", 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, {0, 0, 0, 0, 0, 0}},
      {"RANDOM wins over EXRANDOM", 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, {0, 5, 0, 0, 0, 0}},
      {"EXRANDOM", 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, {0, 7, 0, 0, 0, 0}},
      {"VEXA wins over ACCEL", 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, {0, 0, 0, 10, 0, 0}},
      {"ACCEL", 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, {0, 0, 0, 9, 0, 0}},
      {"REPLAY wins over AUTOPLAY", 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, {0, 0, 0, 0, 16, 0}},
      {"AUTOPLAY", 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, {0, 0, 0, 0, 15, 0}},
      {"PRESSURE", 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, {0, 0, 0, 0, 0, 17}},
  };
  // All ten settings are assigned on each pass, because a value left from the row before would
  // change the expected slots.
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    core::Config.Hidden = r.hidden;
    core::Config.Sudden = r.sudden;
    core::Config.Stealth = r.stealth;
    chart::Options.OptRandom = r.random;
    play::Options.OptExRandom = r.exRandom;
    core::Config.Accel = r.accel;
    core::Config.Vexa = r.vexa;
    core::Config.DEMOMode = r.demo;
    core::Config.ShowRec = r.showRec;
    play::Options.OptPressure = r.pressure;
    // The first row expects 0 here, so the update has to write empty slots too, not just those
    // with an icon.
    OptionIconSlots[1][1] = 99;  // stale values are overwritten
    UpdateOptionIcons();
    for (int p = 0; p < 2; ++p) {
      for (int slot = 1; slot <= 6; ++slot) {
        // Slot numbers start at 1 and the row's array at 0, so slot 4 of the VEXA row is compared
        // with slots[3], which is 10.
        EXPECT_EQ(OptionIconSlots[static_cast<size_t>(p)][static_cast<size_t>(slot)],
                  r.slots[static_cast<size_t>(slot - 1)])
            << "player " << p << " slot " << slot;
      }
    }
  }
}

TEST_F(SkinTest, TurntableSideMovesTheLanesOfEachPlayer) {
  Load("#NOTE10 0,0,0,1,2\n#NOTE16 0,0,0,10,200\n#NOTE26 0,0,0,300,500\n#NOTE35 0,0,0,7,8\n"
       "#NOTE19 0,0,0,40");  // lane 19 has no right-side X: 0 on the right
  struct Row {
    bool right1, right2;
    int16_t x10, x16, x19, x26;
  };
  // The third row follows one with the first flag set and expects lane 16 back at 10 from 200, so
  // the left X must survive a move to the right.
  const Row rows[] = {
      {false, false, 1, 10, 40, 300},
      {true, false, 2, 200, 0, 300},
      {false, true, 1, 10, 40, 500},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(testing::Message() << r.right1 << r.right2);
    core::Config.ScratchRight = {r.right1, r.right2};
    ApplyScratchSide();
    EXPECT_EQ(SkinLanes[10].X, r.x10);
    EXPECT_EQ(SkinLanes[16].X, r.x16);
    EXPECT_EQ(SkinLanes[19].X, r.x19);
    EXPECT_EQ(SkinLanes[26].X, r.x26);
    EXPECT_EQ(SkinLanes[35].X, 7);  // channels from 30 keep the left X
  }
}

}  // namespace
}  // namespace draw
