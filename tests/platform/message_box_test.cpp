#include "platform/message_box.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(MessageBoxes, GoToTheInstalledSinkAndBackToTheRealOne) {
  MessageBoxRecorder recorder;
  recorder.answer = MessageBoxResult::kYes;
  SetMessageBoxSink(&recorder);
  EXPECT_EQ(CurrentMessageBoxSink(), &recorder);
  EXPECT_EQ(ShowMessageBox("Skin not found", "Error", MessageBoxKind::kError),
            MessageBoxResult::kYes);
  ASSERT_EQ(recorder.shown.size(), 1u);
  EXPECT_EQ(recorder.shown[0].text, "Skin not found");
  EXPECT_EQ(recorder.shown[0].title, "Error");
  EXPECT_EQ(recorder.shown[0].kind, MessageBoxKind::kError);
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

}  // namespace
}  // namespace platform
