// Watching a window's messages: registered objects see each message before the window's own
// procedure, may change it, or take it (then nobody after them sees it). One shared procedure
// serves every subclassed window.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/pump.h"

namespace media {

// Implemented by whoever watches a window. Arguments may be changed in place: later objects and
// the previous procedure get the changed values. nextProc := false takes the message and makes
// rParam its result.
class clsSubclassing {
 public:
  virtual ~clsSubclassing() = default;
  virtual void WindowProc(platform::WindowHandle& hwnd, uint32_t& uMsg, int32_t& wParam,
                          int32_t& lParam, bool& nextProc, int32_t& rParam) = 0;
};

// The record kept per subclassed window: the procedure it had before and the registered objects
// in registration order (not owned: an object must unregister before it goes away).
struct SubclassRecord {
  platform::WindowProc previous;
  std::vector<clsSubclassing*> implementers;
};
inline std::map<platform::WindowHandle, SubclassRecord> SubclassedWindows;

void SubclassWindow(platform::WindowHandle window, clsSubclassing* implementer);
void UnsubclassWindow(platform::WindowHandle window, clsSubclassing* implementer);
int32_t SubclassWndProc(platform::WindowHandle window, uint32_t message, int32_t wParam,
                        int32_t lParam);

// Restores every subclassed window and forgets the records (tests).
void ResetSubclassing();

}  // namespace media
