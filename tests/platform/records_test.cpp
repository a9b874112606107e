/*
 * Checks the binary record format and the reading and writing of whole files. RecordWriter appends
 * fields to a byte buffer and RecordReader takes them back in the same order, with a failure that
 * sticks once a read runs short. Text is stored as CP932 where that can hold it and as UTF-8
 * otherwise, and is cut only between characters. The file tests use a TempDir to show that reads
 * refuse anything but regular files within a size cap, and that writes replace a file in one step
 * or leave it alone.
 */
#include "platform/records.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

// Copies by the length of the view, so embedded NULs survive.
std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Records, FieldsRoundTripLittleEndian) {
  RecordWriter w;
  w.WriteU8(0xAB);
  w.WriteI16(-2);
  // Four different byte values make a wrong byte order show up.
  w.WriteI32(0x01020304);
  w.WriteU32(0xFFFFFFFEu);
  w.WriteF32(1.5f);
  w.WriteF64(-0.25);
  w.WriteFlag(true);
  w.WriteFlag(false);
  // The count is a 16-bit number of stored bytes, not characters: "あ" takes two bytes in CP932 and
  // "A" one, which gives 3.
  w.WriteCountedText("あA");
  w.WriteFixedText(4, "ab");
  const std::vector<uint8_t> expected = {
      0xAB, 0xFE, 0xFF, 0x04, 0x03, 0x02, 0x01, 0xFE, 0xFF, 0xFF, 0xFF,
      0x00, 0x00, 0xC0, 0x3F,                          // 1.5f
      0, 0, 0, 0, 0, 0, 0xD0, 0xBF,                    // -0.25
      0xFF, 0xFF, 0x00, 0x00,                          // flags -1, 0
      0x03, 0x00, 0x82, 0xA0, 'A',                     // count 3, CP932 bytes
      'a', 'b', ' ', ' '};
  ASSERT_EQ(w.Bytes(), expected);

  RecordReader r(w.Bytes());
  uint8_t u8;
  int16_t i16;
  int32_t i32;
  uint32_t u32;
  float f32;
  double f64;
  bool f1, f2;
  std::string counted, fixed;
  // The stream holds no field tags, so the reads must mirror the order and types of the writes.
  // The && chain runs them left to right and stops at the first failure.
  ASSERT_TRUE(r.ReadU8(u8) && r.ReadI16(i16) && r.ReadI32(i32) && r.ReadU32(u32) &&
              r.ReadF32(f32) && r.ReadF64(f64) && r.ReadFlag(f1) && r.ReadFlag(f2) &&
              r.ReadCountedText(counted) && r.ReadFixedText(4, fixed));
  EXPECT_EQ(u8, 0xAB);
  EXPECT_EQ(i16, -2);
  EXPECT_EQ(i32, 0x01020304);
  EXPECT_EQ(u32, 0xFFFFFFFEu);
  EXPECT_EQ(f32, 1.5f);
  EXPECT_EQ(f64, -0.25);
  EXPECT_TRUE(f1);
  EXPECT_FALSE(f2);
  EXPECT_EQ(counted, "あA");
  EXPECT_EQ(fixed, "ab  ");  // padding kept
  EXPECT_EQ(r.Remaining(), 0u);
  EXPECT_FALSE(r.Failed());
}

TEST(Records, TruncatedInputFailsWithoutTouchingFieldsAndStaysFailed) {
  // A counted text claiming 0xFFFF bytes with only 2 present must not allocate or read past.
  const auto data = Bytes(std::string("\xFF\xFF" "ab", 4));
  RecordReader r(data);
  std::string text = "keep";
  EXPECT_FALSE(r.ReadCountedText(text));
  EXPECT_EQ(text, "keep");
  EXPECT_TRUE(r.Failed());
  uint8_t b = 7;
  EXPECT_FALSE(r.ReadU8(b));  // later reads fail too
  EXPECT_EQ(b, 7);
  // A failed reader reports nothing left, even though the two bytes after the count were never
  // handed out.
  EXPECT_EQ(r.Remaining(), 0u);

  const auto three = Bytes("abc");
  RecordReader r2(three);
  int32_t v = 9;
  EXPECT_FALSE(r2.ReadI32(v));
  EXPECT_EQ(v, 9);
  // Each check gets a fresh reader, since an earlier failure would make the next call fail for the
  // wrong reason.
  RecordReader r3(three);
  EXPECT_FALSE(r3.Skip(4));
  RecordReader r4(three);
  std::vector<uint8_t> out;
  // The largest possible count must be compared with the three bytes present before any memory is
  // reserved for it.
  EXPECT_FALSE(r4.ReadBytes(size_t(-1), out));
}

// The field comes out exactly n bytes long in each case, with spaces where a character did not
// fit. In "aあ" cut to 2, "a" takes one byte, the two-byte "あ" no longer fits, and a space fills
// the gap. In UTF-8 each Hangul character takes three bytes, so a field of 4 holds one and a
// space.
TEST(Records, FixedTextIsCutNeverInsideADoubleByteCharacter) {
  struct Case {
    size_t n;
    const char* text;
    std::string bytes;
  } cases[] = {
      {3, "aあ", "a\x82\xA0"},
      {2, "aあ", "a "},  // the lead byte alone would be a broken character
      {1, "ああ", " "},
      {5, "abcdefg", "abcde"},
      {0, "abc", ""},
      // Text CP932 cannot hold is stored as UTF-8, cut between characters.
      {4, "j\u00fcr\u00e9", "j\xC3\xBCr"},
      {4, "\ud55c\ud55c", "\xED\x95\x9C "},
  };
  for (const auto& c : cases) {
    RecordWriter w;
    w.WriteFixedText(c.n, c.text);
    EXPECT_EQ(std::string(w.Bytes().begin(), w.Bytes().end()), c.bytes) << c.text << " " << c.n;
  }
}

// The stored bytes carry no mark of their encoding, so the reader has to tell CP932 from UTF-8 by
// the bytes themselves. The texts cover both, with a four-byte UTF-8 character among them.
TEST(Records, TextsReadBackAsWritten) {
  const std::string texts[] = {"/home/j\u00fcrgen/a.bms", "\u4e2d\u6587", "\ud55c\uae00",
                               "\U0001F3B5", "\u66f2"};
  for (const std::string& t : texts) {
    SCOPED_TRACE(t);
    RecordWriter w;
    w.WriteCountedText(t);
    w.WriteFixedText(32, t);
    RecordReader r(w.Bytes());
    std::string counted, fixed;
    ASSERT_TRUE(r.ReadCountedText(counted) && r.ReadFixedText(32, fixed));
    EXPECT_EQ(counted, t);
    // Even the longest text, 19 bytes as UTF-8, leaves room in the field of 32, so the padding has
    // to come off before comparing.
    EXPECT_EQ(std::string(TrimBlanks(fixed)), t);
  }
}

TEST(Records, CountedTextOverTheCountLimitIsCut) {
  RecordWriter w;
  w.WriteCountedText(std::string(70000, 'x'));
  // 65535 is the most a 16-bit count can state. Uncut, 70000 would wrap to 4464, and a reader
  // would take the rest of the text for the next fields.
  ASSERT_EQ(w.Size(), 2u + 65535u);
  EXPECT_EQ(w.Bytes()[0], 0xFF);
  EXPECT_EQ(w.Bytes()[1], 0xFF);
}

TEST(WholeFiles, ReadOnlyRegularFilesWithinTheCap) {
  testsupport::TempDir dir;
  std::string file = dir.Write("a.bin", std::string("x\0y", 3));
  std::vector<uint8_t> out;
  ASSERT_TRUE(ReadWholeFile(file, out));
  EXPECT_EQ(out, Bytes(std::string("x\0y", 3)));
  std::string text;
  EXPECT_TRUE(ReadWholeFile(file, text));
  EXPECT_EQ(text.size(), 3u);

  // The file has three bytes, one over the cap. The buffer still holds the earlier content, which
  // must go rather than be cut to two bytes.
  EXPECT_FALSE(ReadWholeFile(file, out, 2));  // over the cap
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(ReadWholeFile(dir.File("missing"), out));
  EXPECT_FALSE(ReadWholeFile(dir.path(), out));  // a folder
  // It never ends, so it has to be refused by its kind and not by reading up to the cap.
  EXPECT_FALSE(ReadWholeFile("/dev/zero", out));
  std::string fifo = dir.File("fifo");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFile(fifo, out));  // returns at once, no writer needed
}

// One buffer read into again and again (as the folder scan reads its charts) holds exactly the
// last file, and nothing after a failed read.
TEST(WholeFiles, AReusedBufferHoldsOnlyTheLastFile) {
  testsupport::TempDir dir;
  const std::string longer = dir.Write("long.bin", "0123456789");
  const std::string shorter = dir.Write("short.bin", "ab");
  std::vector<uint8_t> out;
  ASSERT_TRUE(ReadWholeFile(longer, out));
  ASSERT_TRUE(ReadWholeFile(shorter, out));
  EXPECT_EQ(out, Bytes("ab"));
  ASSERT_TRUE(ReadWholeFile(longer, out));
  EXPECT_EQ(out, Bytes("0123456789"));
  // The third entry is a good file of ten bytes that fails only through the cap of 5. The buffer
  // is refilled before each attempt so that an empty result proves the failed call cleared it.
  for (const std::string& bad : {dir.File("missing"), dir.path(), longer}) {
    ASSERT_TRUE(ReadWholeFile(shorter, out));
    EXPECT_FALSE(ReadWholeFile(bad, out, 5)) << bad;
    EXPECT_TRUE(out.empty()) << bad;
  }
}

TEST(WholeFiles, AtomicWriteReplacesOrKeepsTheTail) {
  testsupport::TempDir dir;
  std::string file = dir.File("score.dat");
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("0123456789")));
  EXPECT_EQ(dir.Read("score.dat"), "0123456789");
  // With kKeep the new bytes cover the front and the old ones go on from there: "abc" replaces
  // "012", and "3456789" stays.
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("abc"), OldTail::kKeep));
  EXPECT_EQ(dir.Read("score.dat"), "abc3456789");  // not shortened
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("xy")));
  EXPECT_EQ(dir.Read("score.dat"), "xy");
  // Six bytes over an old file of two leave no tail to keep.
  ASSERT_TRUE(WriteFileAtomic(file, std::string_view("longer"), OldTail::kKeep));
  EXPECT_EQ(dir.Read("score.dat"), "longer");
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                          std::filesystem::directory_iterator()), 1);
}

TEST(WholeFiles, FailedAtomicWriteLeavesTheOldFile) {
  testsupport::TempDir dir;
  // The target is a folder: refused, the folder stays.
  std::filesystem::create_directory(dir.File("folder"));
  EXPECT_FALSE(WriteFileAtomic(dir.File("folder"), std::string_view("x")));
  EXPECT_TRUE(std::filesystem::is_directory(dir.File("folder")));
  // The folder is read-only: the write fails and the old content survives.
  std::string file = dir.Write("ro/keep.txt", "old");
  // Mode 0500 still lets files in the folder be read but none be created, which a temporary file
  // beside the target needs.
  chmod(dir.File("ro").c_str(), 0500);
  if (geteuid() != 0) {  // root writes into read-only folders anyway
    EXPECT_FALSE(WriteFileAtomic(file, std::string_view("new")));
    EXPECT_EQ(dir.Read("ro/keep.txt"), "old");
  }
  // Write permission comes back so that the folder's content can be deleted afterwards.
  chmod(dir.File("ro").c_str(), 0700);
  // Missing parent folders are not created on the way.
  EXPECT_FALSE(WriteFileAtomic(dir.File("no/such/folder/f"), std::string_view("x")));
}

TEST(WholeFiles, AtomicWriteGoesThroughASymbolicLink) {
  testsupport::TempDir dir;
  std::string real = dir.Write("real.ini", "old");
  ASSERT_EQ(symlink(real.c_str(), dir.File("link.ini").c_str()), 0);
  // Renaming a new file over the link's own name would turn the link into a plain file and leave
  // real.ini old, so the link must be followed first.
  ASSERT_TRUE(WriteFileAtomic(dir.File("link.ini"), std::string_view("new")));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ini")));
  EXPECT_EQ(dir.Read("real.ini"), "new");
}

}  // namespace
}  // namespace platform
