#include "tracklog/log_tail.h"

#include <array>
#include <cstdint>

#include "platform/files.h"
#include "tracklog/log_space.h"

namespace {

constexpr std::size_t kBackBlock = 4096;
constexpr int kGroupWords = 5;

inline bool LineEnd(char c) { return c == '\n' || c == '\r'; }

// Walks the file backwards from an offset, a block at a time.
class BackwardReader {
 public:
  BackwardReader(int fd, std::int64_t from) : fd_(fd), at_(from), blockStart_(from) {}
  // The byte before the current offset, which moves back over it; false at the start of the
  // file or on a failed read (Failed tells which).
  bool Previous(char& c) {
    if (at_ == 0) return false;
    if (at_ == blockStart_) {
      blockStart_ = at_ > static_cast<std::int64_t>(kBackBlock)
                        ? at_ - static_cast<std::int64_t>(kBackBlock)
                        : 0;
      const std::size_t want = static_cast<std::size_t>(at_ - blockStart_);
      if (ReadAt(fd_, block_.data(), want, blockStart_) != static_cast<long>(want)) {
        failed_ = true;
        return false;
      }
    }
    --at_;
    c = block_[static_cast<std::size_t>(at_ - blockStart_)];
    return true;
  }
  std::int64_t Offset() const { return at_; }
  bool Failed() const { return failed_; }

 private:
  int fd_;
  std::int64_t at_;
  std::int64_t blockStart_;  // the block holds the bytes from here to at_ (none at first)
  std::array<char, kBackBlock> block_{};
  bool failed_ = false;
};

// How the log's last line that holds a word ends.
struct LastLine {
  std::int64_t start = 0;  // where its first word begins
  int words = 0;           // its words, counted up to five
  bool whole = false;      // it holds five words or more
  bool ended = false;      // a line end follows its last word
  bool failed = false;     // the file could not be read
};

// Looks back from the end over the last line with a word in it, and no further than its
// start or its fifth word from the end: the lines before it are not its business.
LastLine FindLastLine(int fd, std::int64_t size) {
  BackwardReader back(fd, size);
  LastLine last;
  char c = 0;
  int words = 0;
  bool inWord = false;
  while (back.Previous(c)) {
    if (!IsLogSpace(c)) {
      inWord = true;
      last.start = back.Offset();
      continue;
    }
    if (inWord && ++words == kGroupWords) break;
    inWord = false;
    if (LineEnd(c)) {
      if (words > 0) break;
      last.ended = true;
    }
  }
  if (inWord && words < kGroupWords) ++words;  // a word at the file's start
  last.failed = back.Failed();
  last.words = words;
  last.whole = words >= kGroupWords;
  return last;
}

}  // namespace

bool EndLogForAppending(int fd) {
  const std::int64_t size = FileSize(fd);
  if (size <= 0) return size == 0;
  const LastLine last = FindLastLine(fd, size);
  if (last.failed) return false;
  if (!last.whole) {
    // A file of white space alone has no line to cut.
    if (last.words == 0) return true;
    // Synced before anything is appended: the run's first line goes where the torn words were,
    // and should a power loss undo the cut but keep the line, torn words longer than the line
    // would be left after it.
    return TruncateTo(fd, last.start) && SyncData(fd);
  }
  if (last.ended) return true;
  return WriteAll(fd, "\n", 1) && SyncData(fd);
}
