#include "select/screens_wiring.h"

#include <random>

#include "draw/bga.h"
#include "media/media_hooks.h"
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
  SeedScreenRandom(rng());

  Hooks.DrawSongSelect = DrawSongSelect;
  Hooks.DrawCourseEditor = DrawCourseEditor;
  Hooks.DrawLoading = DrawLoading;
  Hooks.CreateCourse = CreateCourse;
  Hooks.OpenCourseEditor = OpenCourseEditor;
  Hooks.LoadSS = LoadSS;
  Hooks.ReleaseSSSurfaces = ReleaseSSSurfaces;
  Hooks.ResetListRowFlags = RestartListRows;
  // The stage picture is the BGA's (the layer below): the preview box and the loading screen
  // show the one it holds.
  Hooks.LoadStagePicture = [](const std::string& path) { draw::LoadStagePicture(path); };
  Hooks.ReleaseStagePicture = [] { draw::ReleaseStagePicture(); };
  Hooks.StagePicture = []() -> const platform::Surface* { return draw::ddsStagePicture.get(); };
  media::Hooks.ReloadSelectImages = LoadSS;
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
