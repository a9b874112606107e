// The song select's side of the seam between layers. The song select declares no hooks of its
// own yet (it calls up into nothing built); it answers hooks of the layers below.
#pragma once

// Not "select": glibc declares ::select (sys/select.h, pulled in by <string>), and a namespace
// of that name does not compile.
namespace songselect {

// Fills the hooks of chart loading and the play engine that the song select answers: the songs
// of the course to read and the header of a course song.
void WireHooks();

// Every group of the layer (the course) back to its start-up value.
void ResetAll();

}  // namespace songselect
