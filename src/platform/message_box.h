// Message boxes. The real sink draws a modal in the window when one exists, uses
// SDL_ShowSimpleMessageBox before that and stderr as the last resort; tests install a recorder
// that never blocks.
#pragma once

#include <functional>
#include <optional>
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

// The modal drawn in the window, filled by the form views once they can draw there. It answers,
// or gives nullopt when it cannot show the box now (no window yet); the real sink then falls
// back to SDL's own box, and to stderr alone when there is no video.
inline std::function<std::optional<MessageBoxResult>(const MessageBoxRequest&)> WindowModalHook;

MessageBoxResult ShowMessageBox(const MessageBoxRequest& request);
inline MessageBoxResult ShowMessageBox(std::string text, std::string title,
                                       MessageBoxKind kind = MessageBoxKind::kInformation) {
  return ShowMessageBox(MessageBoxRequest{std::move(text), std::move(title), kind, false});
}

// nullptr restores the real sink.
void SetMessageBoxSink(MessageBoxSink* sink);
MessageBoxSink* CurrentMessageBoxSink();

}  // namespace platform
