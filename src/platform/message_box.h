// Message boxes. The real sink draws a modal in the window when one exists, uses
// SDL_ShowSimpleMessageBox before that and stderr as the last resort; tests install a recorder
// that never blocks.
#pragma once

#include <string>
#include <vector>

namespace platform {

enum class MessageBoxKind { kInformation, kWarning, kError, kQuestion };
enum class MessageBoxResult { kOk, kCancel, kYes, kNo };

struct MessageBoxRequest {
  std::string text;
  std::string title;
  MessageBoxKind kind = MessageBoxKind::kInformation;
  bool yesNo = false;  // a Yes/No question instead of a plain OK box
};

class MessageBoxSink {
 public:
  virtual ~MessageBoxSink() = default;
  virtual MessageBoxResult Show(const MessageBoxRequest& request) = 0;
};

// Records every box and answers with a preset result.
class MessageBoxRecorder final : public MessageBoxSink {
 public:
  MessageBoxResult Show(const MessageBoxRequest& request) override {
    shown.push_back(request);
    return answer;
  }
  std::vector<MessageBoxRequest> shown;
  MessageBoxResult answer = MessageBoxResult::kOk;
};

// The real sink asks Hooks.WindowModal (platform_hooks.h) first: the window's own modal.
MessageBoxResult ShowMessageBox(const MessageBoxRequest& request);
inline MessageBoxResult ShowMessageBox(std::string text, std::string title,
                                       MessageBoxKind kind = MessageBoxKind::kInformation) {
  return ShowMessageBox(MessageBoxRequest{std::move(text), std::move(title), kind, false});
}

// nullptr restores the real sink.
void SetMessageBoxSink(MessageBoxSink* sink);
MessageBoxSink* CurrentMessageBoxSink();

}  // namespace platform
