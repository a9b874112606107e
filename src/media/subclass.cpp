/*
 * Puts one shared procedure in front of a window's own and passes each message through the
 * registered objects. The first SubclassWindow call for a window installs SubclassWndProc and
 * keeps the old procedure in the record; removing the last object puts it back. SubclassedWindows
 * ties these together.
 */
#include "media/subclass.h"

#include <algorithm>

namespace media {

void SubclassWindow(platform::WindowHandle window, clsSubclassing* implementer) {
  if (!platform::IsWindow(window)) return;
  auto it = SubclassedWindows.find(window);
  if (it != SubclassedWindows.end()) {
    auto& list = it->second.implementers;
    if (std::find(list.begin(), list.end(), implementer) == list.end()) list.push_back(implementer);
    // Returning here keeps the procedure from being set twice; previous would otherwise become
    // SubclassWndProc, which would call itself without end.
    return;
  }
  SubclassRecord& record = SubclassedWindows[window];
  record.implementers.push_back(implementer);
  record.previous = platform::SetWindowProc(window, SubclassWndProc);
}

void UnsubclassWindow(platform::WindowHandle window, clsSubclassing* implementer) {
  if (!platform::IsWindow(window)) return;
  auto it = SubclassedWindows.find(window);
  if (it == SubclassedWindows.end() || it->second.implementers.empty()) return;
  auto& list = it->second.implementers;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [implementer](clsSubclassing* p) {
                              return p == implementer || p == nullptr;
                            }),
             list.end());
  if (!list.empty()) return;
  // The record is erased after its procedure has been moved out, since erasing destroys it.
  platform::SetWindowProc(window, std::move(it->second.previous));
  SubclassedWindows.erase(it);
}

int32_t SubclassWndProc(platform::WindowHandle window, uint32_t message, int32_t wParam,
                        int32_t lParam) {
  bool nextProc = true;
  int32_t result = 0;
  auto it = SubclassedWindows.find(window);
  if (it == SubclassedWindows.end()) return 0;
  const size_t count = it->second.implementers.size();
  // A copy, because the last object may unregister during the loop and erase the record; the
  // message still reaches the old procedure.
  const platform::WindowProc previous = it->second.previous;
  platform::WindowHandle hwnd = window;
  for (size_t i = 0; i < count; ++i) {
    // Looked up afresh each time: an object may unregister itself or another one while it runs.
    auto live = SubclassedWindows.find(window);
    if (live == SubclassedWindows.end() || i >= live->second.implementers.size()) break;
    clsSubclassing* object = live->second.implementers[i];
    if (object == nullptr) continue;
    object->WindowProc(hwnd, message, wParam, lParam, nextProc, result);
    // Later objects and the previous procedure are skipped, and the sender gets the result this
    // object set.
    if (!nextProc) return result;
  }
  return previous ? previous(hwnd, message, wParam, lParam) : 0;
}

void ResetSubclassing() {
  for (auto& [window, record] : SubclassedWindows) {
    if (platform::IsWindow(window)) platform::SetWindowProc(window, std::move(record.previous));
  }
  SubclassedWindows.clear();
}

}  // namespace media
