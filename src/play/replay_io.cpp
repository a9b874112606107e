// Saving and loading replay files around a play.
#include <algorithm>
#include <cmath>

#include "chart/chart_hooks.h"
#include "chart/chart_model.h"
#include "chart/chart_prepare.h"
#include "core/log.h"
#include "core/settings.h"
#include "core/utils.h"
#include "platform/numbers.h"
#include "platform/paths.h"
#include "platform/records.h"
#include "play/play_clock.h"
#include "play/play_state.h"
#include "play/ranking.h"
#include "play/replay.h"

namespace play {

namespace {

// A replay of 100000 events is 1.8 MB; anything far larger is not one of ours.
constexpr uint64_t kReplayReadCap = 8ull << 20;

void RestoreHiSpeed(float hiSpeed) {
  core::Settings& c = core::Config;
  if (hiSpeed == -1.0f) {
    Stats[0].ComboHiSpeed = Stats[1].ComboHiSpeed = true;
    return;
  }
  Stats[0].ComboHiSpeed = Stats[1].ComboHiSpeed = false;
  // 0, a negative value or no number at all: the random hi-speed, never a hi-speed of 0.
  bool random = !(std::isfinite(hiSpeed) && hiSpeed > 0);
  for (size_t p = 0; p < 2; ++p) {
    c.RandomHiSpeed[p] = random;
    if (!random) c.ActHiSpeed[p] = hiSpeed;
  }
}

}  // namespace

bool SaveUserRec(const std::string& givenPath) {
  if (core::Config.ShowRec) return false;  // the shown replay is not written over
  if (ReplayEventCount <= 0 || givenPath.empty()) return false;
  std::string path = ReplaySavePath(givenPath);
  core::WriteLog("SaveUserRec:" + path);

  ReplayFileData data;
  data.ChartId = chart::Prepared.ChartId;
  platform::RecordWriter header;
  chart::WriteChartHeader(header, chart::CurrentChart);
  data.HeaderBytes = std::move(header.Bytes());
  data.Result = BuildResultEntry(PlayerName);
  size_t count = std::min(static_cast<size_t>(ReplayEventCount), ReplayBuffer.size());
  data.Events.assign(ReplayBuffer.begin(), ReplayBuffer.begin() + static_cast<ptrdiff_t>(count));
  ReplayBuffer.resize(count + 1);
  ReplayBuffer[count] = ReplayKeyRecord{};

  // Written whole and renamed over the old file: a failed save leaves the old replay intact.
  return platform::WriteFileAtomic(path, EncodeReplayFile(data));
}

bool LoadUserRec(const std::string& givenPath) {
  std::string path = givenPath.empty() ? givenPath : ReplaySavePath(givenPath);
  core::WriteLog("LoadUserRec:" + path);
  // Whatever happens below, no events of an earlier play or replay are played back.
  ReplayEventCount = 0;
  ReplayCursor = 0;
  if (path.empty() || !core::FileExists(path)) return false;

  std::vector<uint8_t> bytes;
  ReplayDecodeError error = ReplayDecodeError::kNone;
  std::optional<DecodedReplay> replay;
  if (platform::ReadWholeFile(path, bytes, kReplayReadCap)) replay = DecodeReplayFile(bytes, &error);
  if (!replay) {
    core::WriteLog("RECORD IS DAMAGED!");
    ShowMessage("Record File is not correct!");
    return false;
  }
  if (replay->Data.ChartId != chart::Prepared.ChartId) {
    core::WriteLog("RECORD IS NOT CORRECT!");
    ShowMessage("Record File is not correct!");
    return false;
  }
  if (replay->DroppedEvents > 0) {
    core::WriteLog("# events ignored: " + platform::FormatInt(replay->DroppedEvents));
  }

  std::vector<ReplayKeyRecord>& events = replay->Data.Events;
  ReplayEventCount = static_cast<int32_t>(events.size());
  events.push_back(ReplayKeyRecord{});
  ReplayBuffer = std::move(events);
  ReplayCursor = 0;

  const RankingEntry& r = replay->Data.Result;
  core::Settings& c = core::Config;
  c.Hidden = r.NoteOptionBits & 1;
  c.Sudden = r.NoteOptionBits & 2;
  c.Stealth = r.NoteOptionBits & 4;
  chart::Options.OptRandom = r.RandomOptionBits & 1;
  Options.OptExRandom = r.RandomOptionBits & 2;
  c.Accel = r.ScrollOptionBits & 1;
  c.Vexa = r.ScrollOptionBits & 2;
  Options.OptPressure = r.ScrollOptionBits & 4;
  RestoreHiSpeed(r.HiSpeed);
  // A play speed outside what the keys can set would stop or race the clock; keep the current
  // one when the file holds no number.
  if (std::optional<float> speed = SanePlaySpeed(r.PlaySpeed)) c.RealHiSpeed = *speed;
  SetBPM(chart::CurrentChart.Bpm);
  core::WriteLog("rhsp: " + platform::FormatFloat(r.PlaySpeed));
  core::WriteLog("TOTALTMPOBJS: " + platform::FormatInt(ReplayEventCount));
  return true;
}

}  // namespace play
