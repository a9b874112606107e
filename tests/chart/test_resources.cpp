#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "core/game_state.h"
#include "chart/chart_loader.h"
#include "chart/test_resources_support.h"
#include "media/sound.h"

namespace {

using chart::BMSLoad;
using media::ChartSounds;

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(KVR_FIXTURES_DIR) + "/resources/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ChartResourceTest : public restest::ResourceTest {
 protected:
  void SetUp() override {
    ResourceTest::SetUp();
    for (const char* name : {"kick.wav", "clap.wav", "hat.wav", "snare.wav"})
      dir_.Write(name, restest::Wave());
  }
  media::SoundPtr Sound(int id) const { return ChartSounds.item("#" + std::to_string(id)); }
};

TEST_F(ChartResourceTest, ChartsSharingFilesReuseTheirSounds) {
  ASSERT_EQ(BMSLoad(Chart("a.bms", {"#WAV01 kick.wav", "#WAV02 clap.wav", "#WAV03 hat.wav",
                                    "#00111:010203"})),
            1);
  const media::SoundPtr kick = Sound(1);
  ASSERT_TRUE(kick && kick->Enabled());
  const auto kickBuffer = kick->cdsBuffer;
  const media::SoundPtr clap = Sound(2);
  ASSERT_TRUE(clap && clap->Enabled());

  ASSERT_EQ(BMSLoad(Chart("b.bms", {"#WAV01 KICK.WAV", "#WAV02 snare.wav", "#00111:0102"})), 1);
  // Same file (in another letter case) under the same identifier: kept, not reloaded.
  EXPECT_EQ(Sound(1), kick);
  EXPECT_EQ(Sound(1)->cdsBuffer, kickBuffer);
  // Another file: a new sound, loaded.
  ASSERT_TRUE(Sound(2));
  EXPECT_NE(Sound(2), clap);
  EXPECT_TRUE(Sound(2)->Enabled());
  EXPECT_EQ(Sound(2)->FileName(), dir_.File("snare.wav"));
  // Not defined by the new chart: removed at the end of its preparation.
  EXPECT_FALSE(Sound(3));
  EXPECT_EQ(ChartSounds.Count(), 2);
}

// The loader falls back on the ".wav" of a missing ".ogg"; the next chart naming the same ".ogg"
// still finds the sound loaded.
TEST_F(ChartResourceTest, SoundLoadedFromItsSubstituteIsReusedToo) {
  ASSERT_EQ(BMSLoad(Chart("a.bms", {"#WAV01 kick.ogg"})), 1);
  const media::SoundPtr first = Sound(1);
  ASSERT_TRUE(first && first->Enabled());
  ASSERT_EQ(BMSLoad(Chart("b.bms", {"#WAV01 kick.ogg"})), 1);
  EXPECT_EQ(Sound(1), first);
}

TEST_F(ChartResourceTest, OnDemandSoundsLoadAtTheFirstRequest) {
  core::Config.WAVLoadmode = 1;
  ASSERT_EQ(BMSLoad(Chart("a.bms", {"#WAV01 kick.wav", "#WAV0V clap.wav", "#00111:010V"})), 1);
  EXPECT_FALSE(Logged("loadwav:"));
  ASSERT_TRUE(Sound(1));
  EXPECT_FALSE(Sound(1)->Enabled());

  EXPECT_TRUE(chart::LoadWav(1));
  EXPECT_TRUE(Sound(1)->Enabled());
  EXPECT_TRUE(Logged("loadwav: 1"));
  EXPECT_TRUE(Shown("WAV LOAD: 1"));
  EXPECT_FALSE(chart::LoadWav(1));
  EXPECT_TRUE(Logged("loadwav: 1 > cancelled"));

  EXPECT_TRUE(chart::LoadWav(31));  // 0V
  EXPECT_TRUE(Shown("WAV LOAD: 1F"));
  for (int id : {0, 2, -1, 576, 100000}) EXPECT_FALSE(chart::LoadWav(id)) << id;
}

int LinesLogged(const std::string& text) {
  int n = 0;
  for (int i = 0; i < core::BootLogCount; ++i) {
    const std::string& line = core::BootLog[static_cast<size_t>(i)].Text;
    n += line.substr(std::min(line.find_first_not_of(' '), line.size())) == text;  // any indent
  }
  return n;
}

// A missing or undecodable sound is asked for at every frame its note is near and at every
// press: the chart tries it once, with one log line and one message, and the next chart again.
TEST_F(ChartResourceTest, FailedSoundsAreTriedOncePerChart) {
  dir_.Write("broken.wav", "RIFF\x04\x00\x00\x00WAVEjunk");
  struct Case {
    const char* what;
    const char* file;
    int32_t loadMode;  // WAVLoadmode: 0 while reading, 1 on demand
  } cases[] = {
      {"missing, loaded while reading", "missing.wav", 0},
      {"missing, on demand", "missing.wav", 1},
      {"undecodable, loaded while reading", "broken.wav", 0},
      {"undecodable, on demand", "broken.wav", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    core::ResetLog();
    messages_.clear();
    ChartSounds.Clear();
    core::Config.WAVLoadmode = c.loadMode;
    const std::string chart = Chart("a.bms", {std::string("#WAV01 ") + c.file, "#00111:01010101"});
    ASSERT_EQ(BMSLoad(chart), 1);
    for (int frame = 0; frame < 50; ++frame) chart::LoadWav(1);
    EXPECT_FALSE(Sound(1)->Enabled());
    EXPECT_EQ(LinesLogged("loadwav: 1"), 1);
    EXPECT_EQ(std::count(messages_.begin(), messages_.end(), "WAV LOAD: 1"), 1);

    // Unloaded, the failure is forgotten: the next load of a chart naming it tries once more.
    chart::UnloadBMS(false);
    core::ResetLog();
    ASSERT_EQ(BMSLoad(chart), 1);
    for (int frame = 0; frame < 50; ++frame) chart::LoadWav(1);
    EXPECT_EQ(LinesLogged("loadwav: 1"), 1);
  }
}

TEST_F(ChartResourceTest, CourseSoundRequestsDuringPlayLoadNothing) {
  core::Config.WAVLoadmode = 1;
  ASSERT_EQ(BMSLoad(Chart("a.bms", {"#WAV01 kick.wav"})), 1);
  chart::Options.CourseMode = true;
  core::GameState = core::kStatePlaying;
  EXPECT_TRUE(chart::LoadWav(1));
  EXPECT_FALSE(Sound(1)->Enabled());
  EXPECT_TRUE(Shown("WAV LOAD: 1"));
}

TEST_F(ChartResourceTest, NamesFromWindowsFindTheirFiles) {
  dir_.Write("Sounds/Kick.WAV", restest::Wave());
  dir_.Write("Images/Pic.Bmp", restest::Bitmap(4, 2, 255, 255, 255));
  ASSERT_EQ(BMSLoad(Chart("a.bms", {"#WAV01 sounds\\kick.wav", "#BMP01 IMAGES\\pic.bmp"})), 1);
  ASSERT_TRUE(Sound(1));
  EXPECT_TRUE(Sound(1)->Enabled());
  ASSERT_TRUE(chart::ddsBMP[1]);
  EXPECT_EQ(chart::BmpRect[1], (platform::Rect{0, 0, 4, 2}));
}

// Missing files, a device and a FIFO: each is a silent note or an empty image, and the load
// neither stops nor hangs.
TEST_F(ChartResourceTest, FilesThatAreMissingOrNotFilesLoadNothing) {
  ASSERT_EQ(mkfifo(dir_.File("fifo.wav").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(dir_.File("fifo.bmp").c_str(), 0600), 0);
  const std::string up = "../../../../../../../../../../..";
  ASSERT_EQ(BMSLoad(Chart("a.bms",
                          {"#WAV01 missing.wav", "#WAV02 fifo.wav", "#WAV03 " + up + "/dev/zero",
                           "#WAV04 kick.wav", "#BMP01 missing.bmp", "#BMP02 fifo.bmp",
                           "#BMP03 " + up + "/dev/zero", "#BMP04 nothing.png", "#00111:01020304"})),
            1);
  for (int id = 1; id <= 3; ++id) {
    ASSERT_TRUE(Sound(id)) << id;
    EXPECT_FALSE(Sound(id)->Enabled()) << id;
    EXPECT_FALSE(chart::ddsBMP[id]) << id;
    EXPECT_EQ(chart::BmpRect[id], platform::Rect{}) << id;
  }
  EXPECT_TRUE(Sound(4)->Enabled());
  EXPECT_FALSE(chart::ddsBMP[4]);
  EXPECT_TRUE(Shown("BGA LOAD: 1 (in 0ms)"));  // the message comes also for a failed image
  EXPECT_EQ(chart::ObjectCount > 0, true);
}

TEST_F(ChartResourceTest, BitmapsWaitOnDemandButOtherPicturesLoadAtOnce) {
  dir_.Write("a.bmp", restest::Bitmap(3, 3, 0, 0, 255));
  dir_.Write("b.png", Fixture("red_green_black_3x2.png"));
  for (const int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    chart::UnloadBMS(false);
    core::Config.BMPLoadmode = mode;
    ASSERT_EQ(BMSLoad(Chart("a.bms", {"#BMP01 a.bmp", "#BMP02 b.png"})), 1);
    EXPECT_EQ(static_cast<bool>(chart::ddsBMP[1]), mode == 0);
    ASSERT_TRUE(chart::ddsBMP[2]);
    EXPECT_EQ(chart::BmpRect[2], (platform::Rect{0, 0, 3, 2}));
    // Black is the transparent colour of every chart image.
    EXPECT_EQ(chart::ddsBMP[2]->ColorKey(), std::optional<uint32_t>(0));
    EXPECT_NE(chart::ddsBMP[2]->GetPixel(0, 0), 0u);
    EXPECT_EQ(chart::ddsBMP[2]->GetPixel(2, 1), 0u);
  }
  // The on-demand bitmap loads at its first request.
  chart::LoadBGAImage(1);
  ASSERT_TRUE(chart::ddsBMP[1]);
  EXPECT_EQ(chart::BmpRect[1], (platform::Rect{0, 0, 3, 3}));
  EXPECT_TRUE(Logged("BGA1: 3x3 on ??? (in "));
}

TEST_F(ChartResourceTest, SecondRequestForAnImageOnlyMarksItResolved) {
  dir_.Write("a.bmp", restest::Bitmap(2, 2, 9, 9, 9));
  ASSERT_EQ(BMSLoad(Chart("a.bms", {"#BMP0A a.bmp"})), 1);
  const chart::SharedSurface first = chart::ddsBMP[10];
  ASSERT_TRUE(first);
  EXPECT_EQ(chart::BmpLoaded[10], 0);
  messages_.clear();
  chart::LoadBGAImage(10);
  EXPECT_EQ(chart::ddsBMP[10], first);
  EXPECT_EQ(chart::BmpLoaded[10], 255);
  EXPECT_TRUE(messages_.empty());
}

// An emptied slot forgets its file, so naming the same file again loads it rather than marking
// an image resolved that is no longer there.
TEST_F(ChartResourceTest, ImageReleasedByAnEmptyNameLoadsAgain) {
  dir_.Write("a.bmp", restest::Bitmap(2, 2, 9, 9, 9));
  ASSERT_EQ(BMSLoad(Chart("a.bms", {"#BMP01 a.bmp"})), 1);
  const std::string file = chart::BmpFile[1];
  chart::BmpFile[1].clear();
  chart::LoadBGAImage(1);
  EXPECT_FALSE(chart::ddsBMP[1]);
  chart::BmpFile[1] = file;
  chart::LoadBGAImage(1);
  EXPECT_TRUE(chart::ddsBMP[1]);
}

TEST_F(ChartResourceTest, UnloadReleasesImagesAndStopsOrKeepsSounds) {
  dir_.Write("a.bmp", restest::Bitmap(2, 2, 9, 9, 9));
  for (const bool keepSounds : {true, false}) {
    SCOPED_TRACE(keepSounds);
    ASSERT_EQ(BMSLoad(Chart("a.bms", {"#WAV01 kick.wav", "#BMP01 a.bmp", "#BMP02 none.bmp"})), 1);
    ASSERT_TRUE(chart::ddsBMP[1]);
    Sound(1)->bufferPlay(true, 0);
    ASSERT_TRUE(Sound(1)->isPlaying());
    chart::UnloadBMS(keepSounds);
    EXPECT_FALSE(chart::ddsBMP[1]);
    EXPECT_TRUE(chart::BmpLoadedFile[1].empty());
    EXPECT_TRUE(chart::BmpLoadedFile[2].empty());
    EXPECT_EQ(chart::BmpLoaded[1], 0);
    EXPECT_FALSE(chart::BmpFile[1].empty());  // the paths stay until the next load
    // The sounds of a single chart stay stored for the next chart, stopped unless kept.
    ASSERT_TRUE(Sound(1));
    EXPECT_TRUE(Sound(1)->Enabled());
    EXPECT_EQ(Sound(1)->isPlaying(), keepSounds);
    Sound(1)->bufferStop();
  }
}

TEST_F(ChartResourceTest, UnloadOfACourseReleasesItsSoundsAndImages) {
  ChartSounds.Add("c0#1");
  ChartSounds.Add("c12#300");
  ChartSounds.Add("#5");
  chart::CourseBgaSurface[3][7] = platform::Surface::Create(2, 2, platform::PixelDepth::k16);
  chart::CourseBgaLoaded[3][7] = true;
  chart::Options.CourseMode = true;
  chart::UnloadBMS(true);
  EXPECT_FALSE(chart::CourseBgaSurface[3][7]);
  EXPECT_FALSE(chart::CourseBgaLoaded[3][7]);
  EXPECT_EQ(ChartSounds.Count(), 3);
  chart::UnloadBMS(false);
  EXPECT_EQ(ChartSounds.Count(), 1);
  EXPECT_TRUE(ChartSounds.item("#5"));
}

TEST_F(ChartResourceTest, MissingChartLeavesTheModelEmpty) {
  ASSERT_EQ(BMSLoad(Chart("a.bms", {"#WAV01 kick.wav", "#00111:01"})), 1);
  ASSERT_GT(chart::ObjectCount, 0);
  EXPECT_EQ(BMSLoad(dir_.File("gone.bms")), -1);
  EXPECT_TRUE(Logged("file not exist."));
  EXPECT_EQ(chart::ObjectCount, 0);
  EXPECT_EQ(chart::WavDefined[1], 0);
}

TEST_F(ChartResourceTest, ChartTooLargeForTheObjectArrayIsRefused) {
  core::Config.numObjs = 3;
  EXPECT_EQ(BMSLoad(Chart("a.bms", {"#00111:0101010101"})), 0);
}

// In a course every song keeps its own sounds and images, under its song index.
TEST_F(ChartResourceTest, CourseDefinitionsGoToTheSongsSlots) {
  std::vector<std::pair<int, int>> imageRequests;
  chart::Hooks.LoadCourseImage = [&](int32_t s, int32_t id) {
    imageRequests.emplace_back(s, id);
  };
  chart::LinkChartResources();
  chart::Options.CourseMode = true;
  chart::Options.CourseSongIndex = 1;
  for (const int mode : {0, 2}) {
    SCOPED_TRACE(mode);
    core::Config.CourseLoadMode = mode;
    ChartSounds.Clear();
    chart::DefineChartSound(5, dir_.File("kick.wav"));
    const media::SoundPtr s = ChartSounds.item("c1#5");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->Enabled(), mode == 2);
    EXPECT_FALSE(Sound(5));
    chart::DefineChartImage(7, dir_.File("x.bmp"));
    EXPECT_EQ(chart::CourseBgaPath[1][7], dir_.File("x.bmp"));
  }
  EXPECT_EQ(imageRequests, (std::vector<std::pair<int, int>>{{1, 7}}));
  // Past the course image rows: no slot, no crash.
  chart::Options.CourseSongIndex = chart::kCourseImageRows;
  chart::DefineChartImage(7, "y.bmp");
  chart::LoadBGAImage(7);
  EXPECT_FALSE(chart::ddsBMP[7]);
  for (int id : {-1, 576}) {
    chart::DefineChartSound(id, "k.wav");
    chart::DefineChartImage(id, "k.bmp");
    chart::LoadBGAImage(id);
  }
}

// A preloaded course image shown in its song is shared, not copied: the slot serves a second
// request for the same file, and releasing either holder leaves the other's image intact.
TEST_F(ChartResourceTest, CourseImageTakenOverIsSharedWithItsSlot) {
  chart::Options.CourseMode = true;
  chart::Options.CourseSongIndex = 2;
  chart::CourseBgaPath[2][9] = dir_.File("p.bmp");
  chart::CourseBgaSurface[2][9] = platform::Surface::Create(5, 4, platform::PixelDepth::k16);
  chart::CourseBgaRect[2][9] = platform::Rect{0, 0, 5, 4};
  chart::TakeCourseImage(2, 9);
  ASSERT_EQ(chart::ddsBMP[9], chart::CourseBgaSurface[2][9]);
  EXPECT_EQ(chart::BmpRect[9], (platform::Rect{0, 0, 5, 4}));
  chart::LoadBGAImage(9);
  EXPECT_EQ(chart::BmpLoaded[9], 255);
  EXPECT_EQ(chart::ddsBMP[9], chart::CourseBgaSurface[2][9]);
  const chart::SharedSurface held = chart::ddsBMP[9];
  chart::CourseBgaSurface[2][9].reset();
  EXPECT_EQ(held->Width(), 5);
}

}  // namespace
