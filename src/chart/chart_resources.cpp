#include "chart/chart_resources.h"

#include <cstdio>

#include "chart/chart_hooks.h"
#include "core/clock.h"
#include "core/game_state.h"
#include "core/log.h"
#include "core/settings.h"
#include "media/image.h"
#include "media/screen.h"
#include "media/sound.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace chart {
namespace {

bool IsId(int32_t id) { return id >= 0 && id < kIdCount; }

void ShowMessage(const std::string& text) {
  if (Hooks.ShowMessage) Hooks.ShowMessage(text);
}

bool PlayingNow() { return core::GameState == core::kStatePlaying; }

// "...bmp" in any letter case: the last three characters decide, as in the chart's own rule.
bool NamesBitmap(const std::string& file) {
  return file.size() >= 3 &&
         platform::IEqualsAscii(std::string_view(file).substr(file.size() - 3), "BMP");
}

// Loads the sound's file and keeps the name the chart gave. The loader may have taken the ".mp3"
// or ".wav" substitute of a missing file and named that instead; the next chart names the
// original file, and only the original name lets it find the sound already loaded.
void LoadSoundFile(media::tclsSound& sound) {
  const std::string requested = sound.FileName();
  std::string name;
  sound.Loadfile(name);
  sound.FileName(requested);
}

// A picture of any format the picture loader knows, as a surface of the screen's depth.
void LoadPicture(const std::string& file, SharedSurface& surface, platform::Rect& rect) {
  platform::Image image;
  platform::SurfacePtr made;
  if (platform::LoadPictureFile(platform::ResolvePath(file), image))
    made = platform::ImageToSurface(image, media::Screen.ScreenDepth);
  rect.right = made ? made->Width() : 0;
  rect.bottom = made ? made->Height() : 0;
  surface = std::move(made);
}

}  // namespace

std::string IdHex(int32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(id));
  return text;
}

void ResetChartResources() {
  for (auto& s : ddsBMP) s.reset();
  BmpRect.fill(platform::Rect{});
  // Reset rows are empty rows, as a course load leaves them.
  CourseBgaPath.clear();
  MakeCourseImageRows();
  CourseEditing = false;
  ResourcesLinked = false;
}

void MakeCourseImageRows() {
  if (CourseBgaPath.size() == static_cast<size_t>(kCourseImageRows)) return;
  CourseBgaPath.assign(kCourseImageRows, {});
  CourseBgaLoaded.assign(kCourseImageRows, {});
  CourseBgaSurface.assign(kCourseImageRows, {});
  CourseBgaRect.assign(kCourseImageRows, {});
}

void LinkChartResources() { ResourcesLinked = true; }

void DefineChartSound(int32_t id, const std::string& file) {
  if (!IsId(id)) return;
  WavDefined[id] = 1;
  auto& sounds = media::ChartSounds;

  if (Options.CourseMode && !CourseEditing) {
    // Every course song keeps its own sounds; they are never loaded through LoadWav.
    media::SoundPtr sound = sounds.Add(media::CourseSoundKey(Options.CourseSongIndex, id));
    sound->FileName(file);
    sound->ForgetLoadFailure();
    if (core::Config.CourseLoadMode == 2) LoadSoundFile(*sound);
    return;
  }

  const std::string key = media::ChartSoundKey(id);
  media::SoundPtr sound = sounds.item(key);
  if (!sound || !platform::IEqualsAscii(sound->FileName(), file)) {
    sounds.Remove(key);
    sound = sounds.Add(key);
    sound->FileName(file);
  }
  // This chart tries the file once, whatever an earlier chart found.
  sound->ForgetLoadFailure();
  if (!sound->Enabled() && core::Config.WAVLoadmode == 0) LoadWav(id);
}

void DefineChartImage(int32_t id, const std::string& file) {
  if (!IsId(id)) return;
  if (Options.CourseMode) {
    const int32_t song = Options.CourseSongIndex;
    if (!IsCourseImageRow(song)) return;
    CourseBgaPath[song][id] = file;
    CourseBgaLoaded[song][id] = false;
    if (core::Config.CourseLoadMode == 2 && Hooks.LoadCourseImage)
      Hooks.LoadCourseImage(song, id);
    return;
  }
  BmpFile[id] = file;
  // Other formats are loaded at once whatever the setting says; only bitmaps wait on demand.
  if (!NamesBitmap(file) || core::Config.BMPLoadmode == 0) LoadBGAImage(id);
}

void RemoveUndefinedChartSounds() {
  for (int32_t id = 0; id < kIdCount; ++id) {
    if (WavDefined[id] != 1) media::ChartSounds.Remove(media::ChartSoundKey(id));
  }
}

bool LoadWav(int32_t id) {
  if (id <= 0 || !IsId(id) || WavDefined[id] == 0) return false;
  const std::string key = media::ChartSoundKey(id);
  bool loadedNow = true;
  if (!(Options.CourseMode && PlayingNow())) {
    media::SoundPtr sound = media::ChartSounds.item(key);
    if (!sound || sound->Enabled()) {
      core::WriteLog("loadwav: " + std::to_string(id) + " > cancelled");
      loadedNow = false;
    } else if (sound->LoadFailed()) {
      // Tried once for this chart already: a missing or undecodable file is not looked up
      // again at every frame and every press, nor logged and shown again.
      return false;
    } else {
      core::WriteLog("loadwav: " + std::to_string(id));
      LoadSoundFile(*sound);
    }
  }
  if (loadedNow) ShowMessage("WAV LOAD: " + IdHex(id));
  // Every sound plays at the play speed and full volume, also one loaded by an earlier chart.
  if (media::SoundPtr sound = media::ChartSounds.item(key)) {
    sound->setScale(core::Config.RealHiSpeed);
    sound->CurrentVolume(0);
  }
  return loadedNow;
}

void LoadBGAImage(int32_t id) {
  if (!IsId(id)) return;
  const int32_t startMs = core::GetTime();
  if (Options.CourseMode) {
    const int32_t song = Options.CourseSongIndex;
    BmpFile[id] = IsCourseImageRow(song) ? CourseBgaPath[song][id] : std::string();
  }
  const std::string& file = BmpFile[id];
  if (file.empty()) {
    // The slot holds nothing now; forgetting its file lets a later request load it again.
    ddsBMP[id].reset();
    BmpLoadedFile[id].clear();
    return;
  }
  if (BmpLoadedFile[id] == file) {
    BmpLoaded[id] = 255;
    return;
  }
  BmpLoadedFile[id] = file;
  ddsBMP[id].reset();
  platform::Rect& rect = BmpRect[id];
  rect = platform::Rect{};
  if (NamesBitmap(file)) {
    platform::SurfacePtr made;
    media::LoadBitmap(file, made, rect);
    ddsBMP[id] = std::move(made);
  } else {
    LoadPicture(file, ddsBMP[id], rect);
  }
  // Keyed on the range 0..0F0F0F; a single-value key of 0 (black) is what takes effect.
  if (ddsBMP[id]) ddsBMP[id]->SetColorKey(0);
  const std::string elapsed = std::to_string(core::GetTime() - startMs);
  ShowMessage("BGA LOAD: " + IdHex(id) + " (in " + elapsed + "ms)");
  core::WriteLog("BGA" + IdHex(id) + ": " + std::to_string(rect.right) + "x" +
                 std::to_string(rect.bottom) + " on ??? (in " + elapsed + "ms)");
}

void TakeCourseImage(int32_t song, int32_t id) {
  if (!IsId(id) || !IsCourseImageRow(song)) return;
  ddsBMP[id] = CourseBgaSurface[song][id];
  BmpRect[id] = CourseBgaRect[song][id];
  BmpLoadedFile[id] = ddsBMP[id] ? CourseBgaPath[song][id] : std::string();
}

void UnloadBMS(bool keepSounds) {
  core::WriteLog("[Unload-BMS]");
  for (int32_t id = 0; id < kIdCount; ++id) {
    ddsBMP[id].reset();
    // Also for a slot whose load failed, so the next chart tries that file again.
    BmpLoadedFile[id].clear();
    BmpLoaded[id] = 0;
  }
  // A course's preloaded images go with the chart, not with the next course.
  for (size_t song = 0; song < CourseBgaSurface.size(); ++song) {
    for (auto& s : CourseBgaSurface[song]) s.reset();
    CourseBgaLoaded[song].fill(false);
  }
  core::WriteLog("BGA Unloaded");
  // The next chart tries the files that failed for this one again.
  for (const media::SoundPtr& sound : media::ChartSounds) sound->ForgetLoadFailure();
  if (keepSounds) return;
  media::ChartSounds.StopAll();
  if (Options.CourseMode) media::ChartSounds.ReleaseLike("c*[#]*");
}

}  // namespace chart
