// Weak stand-ins for the clip frame list of the skin reader (draw/skin.cpp), so the play screen
// links before the reader is in the tree; the reader's own definitions take precedence. To be
// deleted with the reader's arrival.
#include <algorithm>
#include <cstdint>

#include "draw/skin.h"
#include "platform/numbers.h"

namespace draw {

__attribute__((weak)) ClipFrameList::ClipFrameList(double left, double top, int32_t width, int32_t height,
                                                   int32_t gap, bool vertical, int16_t count)
    : left_(left), top_(top), width_(width), height_(height), gap_(gap), vertical_(vertical), count_(count) {}

__attribute__((weak)) platform::Rect ClipFrameList::operator[](size_t i) const {
  if (i >= size()) return {};
  const double step = (static_cast<double>(gap_) + width_) * static_cast<double>(i);
  const double stepV = (static_cast<double>(gap_) + height_) * static_cast<double>(i);
  const int64_t left = platform::RoundHalfEven32(vertical_ ? left_ : left_ + step);
  const int64_t top = platform::RoundHalfEven32(vertical_ ? top_ + stepV : top_);
  auto clamp32 = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  return platform::Rect{clamp32(left), clamp32(top), clamp32(left + width_), clamp32(top + height_)};
}

}  // namespace draw
