/*
 * Connects the screens to the shared Hooks and seeds their random values; ResetScreens returns the
 * screens' own state to its start but leaves the hooks filled.
 */
#include "select/screens_wiring.h"

#include <random>

#include "media/window_fonts.h"
#include "select/course_editor.h"
#include "select/loading_screen.h"
#include "select/screen_text.h"
#include "select/select_hooks.h"
#include "select/select_images.h"
#include "select/song_select_screen.h"

namespace songselect {

void WireScreens() {
  std::mt19937 rng{std::random_device{}()};
  FillSelectTables(rng);
  // The seed comes from the same generator after the tables have drawn from it, so both vary from
  // run to run.
  SeedScreenRandom(rng());

  Hooks.DrawSongSelect = DrawSongSelect;
  Hooks.DrawCourseEditor = DrawCourseEditor;
  Hooks.DrawLoading = DrawLoading;
  Hooks.CreateCourse = CreateCourse;
  Hooks.LoadSS = LoadSS;
  Hooks.ReleaseSSSurfaces = ReleaseSSSurfaces;
  Hooks.ResetListRowFlags = RestartListRows;
}

void ResetScreens() {
  ResetSelectImages();
  ResetSongSelectScreen();
  ResetLoadingScreen();
  ResetCourseEditor();
  ResetScreenText();
  media::DeleteWindowFonts();
}

}  // namespace songselect
