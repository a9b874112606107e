// The forms' text as the views draw it, without a window: the glyph set of the fixed texts and
// the line breaking of boxes, tooltips and notes (Japanese breaks between characters).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/app_main.h"
#include "shell/form_views.h"

namespace {

class FormText : public ::testing::Test {
 protected:
  void TearDown() override { shell::ShutdownFormViews(); }
};

std::string WithoutBlanksAndLineEnds(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c != ' ' && c != '\r' && c != '\n') out.push_back(c);
  }
  return out;
}

bool StartsWithAny(const std::string& line, std::initializer_list<std::string_view> marks) {
  for (std::string_view m : marks) {
    if (line.starts_with(m)) return true;
  }
  return false;
}

TEST_F(FormText, LinesBreakAsJapaneseIsWrittenAndKeepEveryCharacter) {
  if (shell::FormFontFile().empty()) GTEST_SKIP() << "no Japanese face";
  struct Row {
    std::string_view text;
    float width;
  };
  const std::string boxText = shell::kNoDataFolderText;
  const Row rows[] = {
      {boxText, 440},
      {boxText, 200},
      {"描画制限を行います。制限するほど軽くはなりますがかなりアレです。プレイ中もF11キーで切り替え可能です", 344},
      {"検索パスのリストに「/home/player/BMS/新しい曲」を追加しました。よろしいですか?", 180},
      {"plain words only, nothing Japanese at all in this line", 120},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.text.substr(0, 30)) + " at " + std::to_string(static_cast<int>(row.width)));
    const std::vector<std::string> lines = shell::WrapLines(row.text, row.width);
    std::string joined;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      joined += line;
      EXPECT_LE(shell::FormTextWidth(line), row.width + 0.5f) << line;
      if (i > 0) {
        EXPECT_FALSE(StartsWithAny(line, {"。", "、", "」", "ー", "っ", "ゃ", "?", ")", " "})) << line;
      }
      EXPECT_FALSE(line.ends_with("「")) << line;
    }
    EXPECT_EQ(WithoutBlanksAndLineEnds(joined), WithoutBlanksAndLineEnds(row.text)) << "a character lost";
    // Words in Latin letters stay whole (each is narrower than the line).
    for (std::string_view word : {"_kvrfiles", "make.bat", "CAB", "F11", "/home/player/BMS/", "nothing", "Japanese"}) {
      if (row.text.find(word) == std::string_view::npos) continue;
      bool whole = false;
      for (const std::string& line : lines) whole |= line.find(word) != std::string::npos;
      EXPECT_TRUE(whole) << word;
    }
  }
  // The box's first line does not stop after its first word just because a blank follows it.
  const auto box = shell::WrapLines(boxText, 440);
  ASSERT_GE(box.size(), 4u);
  EXPECT_TRUE(box[0].starts_with("_kvrfiles フォルダが存在しません。")) << box[0];
  // Its own line ends stay; a line that fits is one line; a word wider than the line is cut.
  EXPECT_EQ(shell::WrapLines("一行目\r\n二行目", 400), (std::vector<std::string>{"一行目", "二行目"}));
  EXPECT_EQ(shell::WrapLines("OK", 400), (std::vector<std::string>{"OK"}));
  EXPECT_GT(shell::WrapLines("abcdefghijklmnopqrstuvwxyz", 40).size(), 2u);
}

TEST_F(FormText, TheFixedTextsHaveTheirGlyphsAndRareKanjiAreAddedOnlyWhenShown) {
  if (shell::FormFontFile().empty()) GTEST_SKIP() << "no Japanese face";
  EXPECT_TRUE(shell::MissingGlyphs().empty());
  // ImGui's Japanese set has the common kanji only; the box's 梱 comes with the box (tested in a
  // window, test_form_views_x11.cpp).
  EXPECT_EQ(shell::MissingGlyphsOf({shell::kNoDataFolderText}), (std::vector<uint32_t>{U'梱'}));
}

}  // namespace
