// Image files into new surfaces of the screen's depth, black (raw 0) as the transparent colour.
#pragma once

#include <string>

#include "platform/surface.h"

namespace media {

// By extension: "BMP" and "RLE" in any letter case go to LoadBitmap, everything else to
// LoadExBitmap. On success surface holds the new image and rect's right and bottom its size;
// on failure surface is emptied and right and bottom are 0, so that no stale picture is drawn.
void LoadImageFile(const std::string& path, platform::SurfacePtr& surface, platform::Rect& rect);
void LoadBitmap(const std::string& path, platform::SurfacePtr& surface, platform::Rect& rect);
void LoadExBitmap(const std::string& path, platform::SurfacePtr& surface, platform::Rect& rect);

}  // namespace media
