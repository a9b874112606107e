/*
 * Decodes picture files and turns them into surfaces. LoadImageFile chooses a loader by extension,
 * and both loaders log the path, resolve it, decode the file and leave through Finish, which
 * settles surface and rect for success and failure alike. The depth is the value of
 * Screen.ScreenDepth at the time of the call, so InitDD has to set it first.
 */
#include "media/image.h"

#include "core/log.h"
#include "media/screen.h"
#include "platform/image.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace media {
namespace {

// The extension after the last dot of the file name, upper-cased ("a/b.c/x" has none).
std::string ExtensionOf(const std::string& path) {
  const size_t slash = path.find_last_of("/\\");
  const size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: in "a/b.c/x" the dot is at 3 and the slash at
  // 5.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return platform::ToUpperAscii(path.substr(dot + 1));
}

void Finish(bool ok, const platform::Image& image, platform::SurfacePtr& surface,
            platform::Rect& rect) {
  // The assignment drops the caller's old surface in both cases.
  surface = ok ? platform::ImageToSurface(image, Screen.ScreenDepth) : nullptr;
  if (!surface) {
    rect.right = 0;
    rect.bottom = 0;
    return;
  }
  surface->SetColorKey(0);
  rect.right = surface->Width();
  rect.bottom = surface->Height();
}

}  // namespace

void LoadImageFile(const std::string& path, platform::SurfacePtr& surface, platform::Rect& rect) {
  const std::string ext = ExtensionOf(path);
  if (ext == "BMP" || ext == "RLE") {
    LoadBitmap(path, surface, rect);
  } else {
    LoadExBitmap(path, surface, rect);
  }
}

void LoadBitmap(const std::string& path, platform::SurfacePtr& surface, platform::Rect& rect) {
  core::WriteLog("[LoadBitmap] : " + path);
  platform::Image image;
  const bool ok = platform::LoadBmpFile(platform::ResolvePath(path), image);
  Finish(ok, image, surface, rect);
}

void LoadExBitmap(const std::string& path, platform::SurfacePtr& surface, platform::Rect& rect) {
  core::WriteLog("[LoadExBitmap] : " + path);
  platform::Image image;
  const bool ok = platform::LoadPictureFile(platform::ResolvePath(path), image);
  Finish(ok, image, surface, rect);
}

}  // namespace media
