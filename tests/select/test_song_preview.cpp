// The song preview through the real mixer (pulled by hand) on the pump's timers: the delay,
// the start at the chart's first note, the select music ducking, and every way it stops.
#include "select/interface_sounds.h"
#include "select/select_fixture.h"

namespace selecttest {
namespace {

// The strength of one frequency in the left channel of interleaved stereo at 44100 Hz.
double ToneLevel(const std::vector<int16_t>& stereo, size_t fromFrame, size_t toFrame, double hz) {
  const double w = 2 * 3.14159265358979 * hz / 44100;
  double s1 = 0, s2 = 0;
  for (size_t i = fromFrame; i < toFrame && 2 * i < stereo.size(); ++i) {
    const double s0 = stereo[2 * i] + 2 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s0;
  }
  const double n = static_cast<double>(toFrame - fromFrame);
  return std::sqrt(s1 * s1 + s2 * s2 - 2 * std::cos(w) * s1 * s2) / n;
}

class SongPreviewTest : public SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    core::Config.BMSPreview = 1;
  }

  // Two songs whose first notes come late (measure 3, 576 positions in), a course of them, and
  // the first song's list opened with the select music at full volume.
  void OpenList() {
    StartDevices();
    pullMixer = true;
    ChartSpec late = Titled("Late");
    late.firstMeasure = 3;
    late.lastMeasure = 4;
    const std::string a = WriteChart("late.bms", late);
    const std::string b = WriteChart("other.bms", late);
    temp.Write("songs/k.wav", ToneWav(1000, 660));  // rings on from one note to the next
    WriteJukeList("list", {a, b});
    course = WriteCourse("pair", {a, b});
    ShowJukeLists();
    songselect::GameWindow.SelectBgmVolume = 0;
    songselect::PlayInterfaceSound("SELECTBGM", true);
    Tap(kEnter);
    ASSERT_EQ(core::GameState, core::kStateSongList);
    openedAt = core::GetTime();
  }

  // Main-loop passes until the condition holds (false after maxPasses).
  bool PassUntil(const std::function<bool()>& condition, int maxPasses = 400) {
    for (int i = 0; i < maxPasses; ++i) {
      if (condition()) return true;
      songselect::SongSelectPass();
    }
    return condition();
  }

  int32_t BgmVolume() const { return media::SystemSounds.item("SELECTBGM")->CurrentVolume(); }
  bool KeySoundPlaying() const {
    media::SoundPtr s = media::ChartSounds.item("#1");
    return s && s->isPlaying();
  }

  std::string course;
  int32_t openedAt = 0;
};

TEST_F(SongPreviewTest, RestingStartsThePreviewAfterTheDelayAtTheFirstNote) {
  OpenList();
  ASSERT_TRUE(PassUntil([] { return songselect::PreviewTimerOn; }));
  const size_t beforeFrames = mixed.size() / 2;
  const int32_t startedAfter = core::NowMs - openedAt;
  EXPECT_GE(startedAfter, 500);
  EXPECT_LT(startedAfter, 500 + 2 * frameMs);
  // The clock stands on the first note, not at measure 0; its sound is loaded.
  EXPECT_EQ(play::PlayClock.ChartPos, 576);
  EXPECT_TRUE(play::Flags.Playing);
  EXPECT_TRUE(chart::Options.MinimumMode);
  EXPECT_FALSE(core::Config.UserPlay);
  EXPECT_TRUE(core::Config.PlayKeySound);
  EXPECT_EQ(core::Config.WAVLoadmode, 0);  // the preview's load settings are back
  EXPECT_FALSE(core::Config.NoBGA);
  EXPECT_EQ(core::GameState, core::kStateSongList);

  // The 20 ms steps play the note at once and duck the music, 50 per tick down to -2050.
  const size_t startFrame = mixed.size() / 2;
  ASSERT_TRUE(PassUntil([this] { return KeySoundPlaying(); }, 5));
  ASSERT_TRUE(PassUntil([this] { return BgmVolume() == -2050; }, 100));
  EXPECT_EQ(songselect::GameWindow.SelectBgmVolume, -2050);
  PassUntil([] { return false; }, 10);
  EXPECT_EQ(BgmVolume(), -2050);
  // Heard through the mixer: the key sound's tone is there only once the preview runs.
  const double keyBefore = ToneLevel(mixed, 0, beforeFrames, 660);
  const double keyDuring = ToneLevel(mixed, startFrame, startFrame + 44100 / 10, 660);
  EXPECT_GT(keyDuring, 20 * std::max(keyBefore, 1.0));
  // and the select music is quieter (-20.5 dB is a tenth of the level).
  const double musicBefore = ToneLevel(mixed, beforeFrames - 4410, beforeFrames, 220);
  const double musicAfter = ToneLevel(mixed, mixed.size() / 2 - 4410, mixed.size() / 2, 220);
  EXPECT_LT(musicAfter, musicBefore * 0.2);
}

TEST_F(SongPreviewTest, MovingStopsItWithinOneTickAndTheMusicComesBack) {
  core::Config.PreviewDelay = 2000;  // the next rest's preview starts late enough to watch
  OpenList();
  ASSERT_TRUE(PassUntil([] { return songselect::PreviewTimerOn; }, 200));
  ASSERT_TRUE(PassUntil([this] { return BgmVolume() <= -1000; }));
  ASSERT_TRUE(KeySoundPlaying());

  Tap(kDown);
  const int32_t movedAt = core::NowMs;
  ASSERT_TRUE(PassUntil([] { return !songselect::PreviewTimerOn; }, 5));
  EXPECT_LE(core::NowMs - movedAt, 20 + frameMs);
  EXPECT_EQ(media::OnScreenMessage.MessageText, "PLAY STOP");
  EXPECT_FALSE(play::Flags.Playing);
  EXPECT_FALSE(KeySoundPlaying());
  EXPECT_TRUE(core::Config.UserPlay);
  EXPECT_FALSE(core::Config.PlayKeySound);
  // The list screen brings the music back up, 50 per frame.
  const int32_t low = songselect::GameWindow.SelectBgmVolume;
  songselect::SongSelectPass();
  EXPECT_EQ(songselect::GameWindow.SelectBgmVolume, low + 50);
  ASSERT_TRUE(PassUntil([this] { return BgmVolume() == 0; }, 60));
  EXPECT_FALSE(songselect::PreviewTimerOn);
}

TEST_F(SongPreviewTest, PreviewOffLoadsNothingUntilF7TurnsItOn) {
  core::Config.BMSPreview = 0;
  OpenList();
  PassUntil([] { return false; }, 60);  // a second of rest
  EXPECT_FALSE(songselect::PreviewTimerOn);
  EXPECT_EQ(chart::ObjectCount, 0);
  EXPECT_EQ(media::ChartSounds.item("#1"), nullptr);
  EXPECT_FALSE(chart::Options.MinimumMode);
  Tap(kF7);
  EXPECT_EQ(core::Config.BMSPreview, 1);
  PassUntil([] { return false; }, 60);
  EXPECT_FALSE(songselect::PreviewTimerOn);  // the rest before F7 has passed
  Tap(kDown);
  EXPECT_TRUE(PassUntil([] { return songselect::PreviewTimerOn; }, 60));
}

TEST_F(SongPreviewTest, F7AndLeavingTheListStopThePreview) {
  OpenList();
  ASSERT_TRUE(PassUntil([] { return songselect::PreviewTimerOn; }));
  Tap(kF7);
  EXPECT_TRUE(PassUntil([] { return !songselect::PreviewTimerOn; }, 3));
  EXPECT_EQ(core::Config.BMSPreview, 0);

  Tap(kF7);
  Tap(kDown);
  ASSERT_TRUE(PassUntil([] { return songselect::PreviewTimerOn; }));
  Tap(kLeft);
  EXPECT_TRUE(PassUntil([] { return !songselect::PreviewTimerOn; }, 3));
  EXPECT_EQ(core::GameState, core::kStateJukeLists);
}

TEST_F(SongPreviewTest, ADecisionEndsThePreviewAtOnce) {
  OpenList();
  ASSERT_TRUE(PassUntil([] { return songselect::PreviewTimerOn; }));
  Tap(kEnter);
  // Before any tick: the one stop routine gave the settings back and released the chart.
  EXPECT_FALSE(songselect::PreviewTimerOn);
  EXPECT_FALSE(play::Flags.Playing);
  EXPECT_TRUE(core::Config.UserPlay);
  EXPECT_FALSE(core::Config.PlayKeySound);
  EXPECT_FALSE(KeySoundPlaying());
  EXPECT_FALSE(songselect::timPlayCurSong.Enabled());
  EXPECT_EQ(play::Flags.ExitAfterTransition, 1);
}

TEST_F(SongPreviewTest, TheCourseListLoadsTheCourseForItsPanel) {
  OpenList();
  Tap(kTab);
  ASSERT_EQ(core::GameState, core::kStateCourseList);
  Tap(kDown);
  ASSERT_TRUE(PassUntil([] { return songselect::Course.SongCount == 2; }, 60));
  EXPECT_EQ(songselect::CourseEdit.CourseEditName, "pair");
  EXPECT_EQ(songselect::CourseSongs[1].Title, "Late");
  EXPECT_FALSE(songselect::PreviewTimerOn);  // nothing plays on the course list
  // Resting on the new-course entry empties the panel (the songs put back after the move, which
  // clears them itself, are emptied by the rest).
  Tap(kUp);
  songselect::CourseSongs.assign(2, songselect::EmptyCourseSlot());
  PassUntil([] { return false; }, 40);
  EXPECT_TRUE(songselect::CourseSongs.empty());
  EXPECT_EQ(songselect::Course.SongCount, 0);
}

TEST_F(SongPreviewTest, ADelayThatEndsOffTheListsTouchesNothing) {
  OpenList();
  core::GameState = core::kStatePlaying;
  songselect::StartPreview();
  EXPECT_FALSE(chart::Options.MinimumMode);
  EXPECT_FALSE(songselect::PreviewTimerOn);
  EXPECT_EQ(chart::ObjectCount, 0);
}

}  // namespace
}  // namespace selecttest
