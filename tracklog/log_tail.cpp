#include "tracklog/log_tail.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "platform/byte_bits.h"
#include "platform/files.h"
#include "tracklog/log_space.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
constexpr std::size_t kBackBlock = 4096;
constexpr int kGroupWords = 5;

inline bool LineEnd(char c) { return c == '\n' || c == '\r'; }

// Bit i set when p[i] is white space. Control bytes that are no white space are rare in a log,
// so only windows that hold any are looked at byte by byte.
std::uint64_t SpaceBits(const char* p) {
  std::uint64_t bits = LowByteBits(p);
  for (std::uint64_t rest = bits; rest != 0; rest &= rest - 1) {
    const int i = std::countr_zero(rest);
    if (!IsLogSpace(p[i])) bits &= ~(std::uint64_t{1} << i);
  }
  return bits;
}

// The count of words in the whole file, or -1 when it cannot be read to its end.
std::int64_t CountWords(int fd, std::int64_t size) {
  // A whole number of windows and a window of blanks behind the data, for the last one.
  std::vector<char> block(kBlockSize + kByteBitsWindow);
  std::int64_t words = 0;
  std::uint64_t spaceBefore = 1;  // the file's start counts as white space
  for (std::int64_t at = 0; at < size;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::int64_t>(size - at, kBlockSize));
    const long n = ReadAt(fd, block.data(), want, at);
    if (n <= 0) return -1;
    const std::size_t got = static_cast<std::size_t>(n);
    std::fill(block.begin() + static_cast<std::ptrdiff_t>(got),
              block.begin() + static_cast<std::ptrdiff_t>(got + kByteBitsWindow), ' ');
    for (std::size_t i = 0; i < got; i += kByteBitsWindow) {
      const std::uint64_t space = SpaceBits(block.data() + i);
      // A word starts at a byte that is no white space right after one that is.
      words += std::popcount(~space & (space << 1 | spaceBefore));
      spaceBefore = space >> 63;
    }
    // The blanks behind a short read end no word that the next read goes on with.
    if (got % kByteBitsWindow != 0) spaceBefore = IsLogSpace(block[got - 1]) ? 1 : 0;
    at += n;
  }
  return words;
}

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

// The offset of the first of the last `words` words of the file (which holds at least that
// many), or -1 on a failed read.
std::int64_t StartOfLastWords(int fd, std::int64_t size, std::int64_t words) {
  BackwardReader back(fd, size);
  char c = 0;
  bool inWord = false;
  std::int64_t start = size;
  while (words > 0 && back.Previous(c)) {
    if (!IsLogSpace(c)) {
      inWord = true;
      start = back.Offset();
    } else if (inWord) {
      inWord = false;
      --words;
    }
  }
  if (back.Failed()) return -1;
  return start;
}

// Whether the file up to end needs a line feed before anything is appended: its last word is
// followed by no CR or LF. A file of white space alone needs none.
int NeedsLineFeed(int fd, std::int64_t end) {
  BackwardReader back(fd, end);
  char c = 0;
  while (back.Previous(c)) {
    if (LineEnd(c)) return 0;
    if (!IsLogSpace(c)) return 1;
  }
  return back.Failed() ? -1 : 0;
}

}  // namespace

bool EndLogForAppending(int fd) {
  const std::int64_t size = FileSize(fd);
  if (size <= 0) return size == 0;
  const std::int64_t words = CountWords(fd, size);
  if (words < 0) return false;
  std::int64_t end = size;
  if (words % kGroupWords != 0) {
    end = StartOfLastWords(fd, size, words % kGroupWords);
    // Synced before anything is appended: the run's first line goes where the torn words were,
    // and should a power loss undo the cut but keep the line, torn words longer than the line
    // would be left after it.
    if (end < 0 || !TruncateTo(fd, end) || !SyncData(fd)) return false;
  }
  const int lineFeed = NeedsLineFeed(fd, end);
  if (lineFeed <= 0) return lineFeed == 0;
  return WriteAll(fd, "\n", 1) && SyncData(fd);
}
