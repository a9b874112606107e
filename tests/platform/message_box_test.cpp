/*
 * Checks where a message box goes and who answers it. An installed sink takes each request;
 * without one the real sink asks the WindowModal hook first and then falls back to an answer that
 * needs no user. The sink and the hook are global, so a test that sets them must put them back.
 */
#include "platform/message_box.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/platform_hooks.h"

namespace platform {
namespace {

TEST(MessageBoxes, GoToTheInstalledSinkAndBackToTheRealOne) {
  MessageBoxRecorder recorder;
  // Yes is no natural answer to an error box, so getting it back shows that the recorder's answer
  // is passed on.
  recorder.answer = MessageBoxResult::kYes;
  SetMessageBoxSink(&recorder);
  EXPECT_EQ(CurrentMessageBoxSink(), &recorder);
  EXPECT_EQ(ShowMessageBox("Skin not found", "Error", MessageBoxKind::kError),
            MessageBoxResult::kYes);
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].text, "Skin not found");
  EXPECT_EQ(recorder.shown[0].title, "Error");
  EXPECT_EQ(recorder.shown[0].kind, MessageBoxKind::kError);
  // The recorder is a local, so it must not stay installed after the test.
  SetMessageBoxSink(nullptr);
  EXPECT_NE(CurrentMessageBoxSink(), &recorder);
}

TEST(MessageBoxes, RealSinkWithoutAWindowNeverBlocks) {
  SetMessageBoxSink(nullptr);
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowMessageBox("hello", "Title"), MessageBoxResult::kOk);
  // A question nobody can answer takes the cautious answer.
  EXPECT_EQ(ShowMessageBox(MessageBoxRequest{"Overwrite?", "Q", MessageBoxKind::kQuestion, true}),
            MessageBoxResult::kNo);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Title: hello"), std::string::npos);
  EXPECT_NE(err.find("Overwrite?"), std::string::npos);
}

TEST(MessageBoxes, RealSinkShowsTheWindowsModalFirstAndFallsBackWithoutOne) {
  SetMessageBoxSink(nullptr);
  std::vector<MessageBoxRequest> asked;
  bool windowUp = true;
  // Returning nullopt says that there is no window to ask. windowUp is captured by reference, so
  // the test can switch this between two calls.
  Hooks.WindowModal = [&](const MessageBoxRequest& r) -> std::optional<MessageBoxResult> {
    asked.push_back(r);
    if (!windowUp) return std::nullopt;
    return MessageBoxResult::kYes;
  };
  testing::internal::CaptureStderr();
  const MessageBoxRequest question{"songsを削除してもよろしいですか?", "削除", MessageBoxKind::kQuestion, true};
  EXPECT_EQ(ShowMessageBox(question), MessageBoxResult::kYes);
  windowUp = false;  // no window: SDL's box, and without video nobody answers
  EXPECT_EQ(ShowMessageBox(question), MessageBoxResult::kNo);
  const std::string err = testing::internal::GetCapturedStderr();
  // Cleared before the first ASSERT, which may leave the test early: the hook refers to locals
  // that end with it.
  Hooks.WindowModal = nullptr;
  // The hook was asked both times, also when it had no window.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].title, "削除");
  EXPECT_TRUE(asked[0].yesNo);
  // Every box is on record, whoever showed it.
  EXPECT_NE(err.find("[question] 削除: songsを削除してもよろしいですか?"), std::string::npos);
}

}  // namespace
}  // namespace platform
