// A course read into the one chart model: each song shifted to later measures behind a one-unit
// gap measure holding its song-change object, every song with its own sounds, images, stops and
// #LNOBJ, and one preparation for the whole. The songs come from Hooks.CourseSongs.
#pragma once

#include <functional>
#include <span>

#include "chart/chart_model.h"

namespace chart {

// The #LNOBJ entry of a song that names none: on, with an identifier no object has, so that the
// previous song's end marker does not carry over into it.
inline constexpr int32_t kNoLnObjId = -1;

// Reads every song of the course and prepares the chart once. Ends early, without preparing,
// when LoadCancel is set between songs.
void BMSLoadCourse();

}  // namespace chart
