#include "platform/file_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/unique_fd.h"
#include "support/temp_dir.h"

namespace {

// Every length through each of PutBytes' ways of copying, and not a byte beyond.
TEST(FileWriterTest, PutBytesCopiesTheTextAndNothingMore) {
  std::string source;
  for (int i = 0; i < 40; ++i) source += static_cast<char>('a' + i % 26);
  for (std::size_t n = 0; n <= source.size(); ++n) {
    std::string target(48, '#');
    char* end = PutBytes(target.data(), std::string_view(source.data(), n));
    EXPECT_EQ(end, target.data() + n);
    EXPECT_EQ(target, source.substr(0, n) + std::string(48 - n, '#')) << n;
  }
}

std::string WrittenThrough(std::size_t bufferSize, void (*write)(FileWriter&)) {
  TempDir dir;
  UniqueFd file(open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
  FileWriter out(file.get(), bufferSize);
  write(out);
  if (!out.Flush()) return "<failed>";
  return ReadFile(dir.File("out"));
}

TEST(FileWriterTest, ReservedRoomIsFilledInPlace) {
  EXPECT_EQ(WrittenThrough(16,
                           [](FileWriter& out) {
                             out.Append("0123456789");
                             char* at = out.Reserve(8);  // no room left: what is there goes first
                             ASSERT_NE(at, nullptr);
                             at = PutBytes(at, "abc");
                             *at++ = '!';
                             out.Commit(at);
                             EXPECT_EQ(out.Reserve(17), nullptr) << "more than the buffer";
                             out.Append("xyz");
                           }),
            "0123456789abc!xyz");
}

// Many blocks of pieces of every length, written and synced from the other threads.
TEST(FileWriterTest, WrittenEarlyFileHoldsEveryByteInOrder) {
  std::string expected;
  for (int i = 0; expected.size() < (20u << 20); ++i) {
    expected += std::to_string(i) + std::string(static_cast<std::size_t>(i % 97), 'x') + "\n";
  }
  TempDir dir;
  UniqueFd file(open(dir.File("out").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600));
  FileWriter out(file.get(), 1 << 16);
  out.WriteBackEarly();
  for (std::size_t at = 0; at < expected.size(); at += 1000) {
    out.Append(std::string_view(expected).substr(at, 1000));
  }
  ASSERT_TRUE(out.Flush());
  EXPECT_TRUE(ReadFile(dir.File("out")) == expected);
}

TEST(FileWriterTest, EarlyWritesOfAPipeAreItsOrdinaryWrites) {
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  UniqueFd readEnd(ends[0]), writeEnd(ends[1]);
  FileWriter out(writeEnd.get(), 4);
  out.WriteBackEarly();
  out.Append("through the pipe");
  ASSERT_TRUE(out.Flush());
  writeEnd.Reset();
  char text[64] = {};
  EXPECT_EQ(read(readEnd.get(), text, sizeof text), 16);
  EXPECT_STREQ(text, "through the pipe");
}

// A file open for reading only: every write fails, and from the writing thread the failure
// comes back a block later, and at the latest from Flush.
TEST(FileWriterTest, FailedEarlyWriteIsReportedWithItsError) {
  TempDir dir;
  WriteFile(dir.File("in"), "unchanged");
  UniqueFd file(open(dir.File("in").c_str(), O_RDONLY));
  FileWriter out(file.get(), 8);
  out.WriteBackEarly();
  for (int i = 0; i < 4; ++i) out.Append("12345678");
  EXPECT_TRUE(out.Failed());
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.Error(), EBADF);
  EXPECT_EQ(ReadFile(dir.File("in")), "unchanged");
}

}  // namespace
