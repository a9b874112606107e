// The road of one decision: StartSelected (the decide timer's tick) loads the chart or course
// behind the loading screen (ReadyBMS, at least 1500 ms), reads or writes its replay around the
// play, and PlayAndReturn plays it, logs it, shows the result, updates the score table and
// brings the list screen back with its music. An endless run repeats pick, load and play until
// a play stops before its chart's end; that play gets the result and the score update.
//
// A chart that cannot be loaded is not played: the road goes back to the list it came from and
// the list screen shows why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace songselect {

void StartSelected();
// Loads the chart (or, in course mode, the course) at path; an empty path is the entry under
// the cursor. LoadCancel tells a failed load.
void ReadyBMS(std::string path);
void PlayAndReturn();
// The skin in use becomes the one remembered for the chart's play mode, as after every play.
void RememberPlaySkin();

// The endless run's next entry (ListCursor), by the shuffled order and its counter; false when
// no entry of the list may be played (ENDLESSMODE 1 and no single-player chart). A list of one
// entry always gives entry 0.
bool PickEndlessEntry(std::vector<int32_t>& order, int32_t& counter);

}  // namespace songselect
