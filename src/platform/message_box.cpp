#include "platform/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

#include "platform/platform_hooks.h"

namespace platform {
namespace {

const char* KindName(MessageBoxKind kind) {
  switch (kind) {
    case MessageBoxKind::kWarning: return "warning";
    case MessageBoxKind::kError: return "error";
    case MessageBoxKind::kQuestion: return "question";
    case MessageBoxKind::kInformation: break;
  }
  return "information";
}

Uint32 SdlFlags(MessageBoxKind kind) {
  switch (kind) {
    case MessageBoxKind::kWarning: return SDL_MESSAGEBOX_WARNING;
    case MessageBoxKind::kError: return SDL_MESSAGEBOX_ERROR;
    default: return SDL_MESSAGEBOX_INFORMATION;
  }
}

// stderr always (the record of what was said), then the window's modal when there is one, else
// a system box when SDL video runs.
class RealSink final : public MessageBoxSink {
 public:
  MessageBoxResult Show(const MessageBoxRequest& request) override {
    std::fprintf(stderr, "[%s] %s: %s\n", KindName(request.kind), request.title.c_str(),
                 request.text.c_str());
    std::fflush(stderr);
    if (Hooks.WindowModal) {
      // A copy: the modal's loop may replace the hook (the window closing under it).
      const auto modal = Hooks.WindowModal;
      if (const std::optional<MessageBoxResult> answer = modal(request)) return *answer;
    }
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
      if (!request.yesNo) {
        SDL_ShowSimpleMessageBox(SdlFlags(request.kind), request.title.c_str(),
                                 request.text.c_str(), nullptr);
        return MessageBoxResult::kOk;
      }
      const SDL_MessageBoxButtonData buttons[] = {
          {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
          {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
      };
      SDL_MessageBoxData data{SdlFlags(request.kind), nullptr, request.title.c_str(),
                              request.text.c_str(), 2, buttons, nullptr};
      int pressed = 0;
      if (SDL_ShowMessageBox(&data, &pressed) == 0) {
        return pressed == 1 ? MessageBoxResult::kYes : MessageBoxResult::kNo;
      }
    }
    // Nobody can answer: a question takes the cautious answer.
    return request.yesNo ? MessageBoxResult::kNo : MessageBoxResult::kOk;
  }
};

RealSink& Real() {
  static RealSink sink;
  return sink;
}

std::atomic<MessageBoxSink*> currentSink{nullptr};

}  // namespace

MessageBoxResult ShowMessageBox(const MessageBoxRequest& request) {
  return CurrentMessageBoxSink()->Show(request);
}

void SetMessageBoxSink(MessageBoxSink* sink) { currentSink.store(sink); }

MessageBoxSink* CurrentMessageBoxSink() {
  MessageBoxSink* s = currentSink.load();
  return s ? s : &Real();
}

}  // namespace platform
