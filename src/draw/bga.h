// The BGA: the chart's base and layer images composed into the BGA surface ddsBGA and shown in
// the skin's BGA area, the chart's POOR image for one measure after a miss, the stage picture
// of a chart (#STAGEFILE) and the preloaded images of a course's songs.
//
// The composition canvas is the top-left 256 x 256 pixels of ddsBGA: every image stands at y 0,
// centred in the 256-pixel width (x = (256 - width) \ 2; a 200-pixel image lands at x 28). An
// image larger than the canvas is cut to it, never read or written outside a surface. A BGA
// area of 256 x 256 shows the canvas unscaled; an area of another size gets the canvas
// stretched onto it: once per composition into ddsBgaStretched (copied unscaled each frame), or
// every frame with RealtimeStretch.
#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace draw {

inline constexpr int32_t kBgaCanvas = 256;

// --- Stage picture and stretched BGA group (reset: ResetBga) ------------------------------
inline platform::SurfacePtr ddsStagePicture;  // 640 x 480, or none
inline platform::Rect rcStagePicture{0, 0, 640, 480};
// The composition stretched to a BGA area other than 256 x 256 (not with RealtimeStretch).
inline platform::SurfacePtr ddsBgaStretched;

void ResetBga();

// x of an image of that width on the canvas: (256 - width) \ 2, toward zero.
int32_t BgaCanvasX(int32_t imageWidth);

// The stage picture letterboxed into a BGA area of width a and height b: filling the width
// when 640 / 480 >= a / b, else the height. A 256 x 256 area gets (0, 32, 256, 224).
platform::Rect StagePictureRect(int32_t areaWidth, int32_t areaHeight);

// Renews the composition in ddsBGA: the base image, then the layer image over it with its
// colour key; with neither, the stage picture letterboxed; then ddsBgaStretched where it is
// used. Nothing with NoBGA.
void ChangeBGA();
// The BGA area of this play frame on ddsBack (the POOR image after a miss).
void DrawBGA();
// Replaces ddsStagePicture with the picture at path (cut at 640 x 480, black beyond a smaller
// one); true when a picture was loaded.
bool LoadStagePicture(const std::string& path);
// Drops the stage picture.
void ReleaseStagePicture();
// Loads the image of identifier id of course song `song` into CourseBgaSurface / CourseBgaRect.
void coursebmsdbga(int32_t song, int32_t id);
// Fills ddsBGA black (the start of a play).
void ClearBga();

}  // namespace draw
