#include "tracklog/log_groups.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/byte_bits.h"
#include "platform/files.h"
#include "tracklog/log_space.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 20;
// The fast path looks at this many bytes from a line's start: lines up to 63 bytes and their
// line feed, which the program's own always are.
constexpr std::size_t kWindow = kByteBitsWindow;
// Beyond the data: the sentinel blank, and room for a window that starts at the last byte.
constexpr std::size_t kSlack = kWindow;
static_assert(kSlack >= kReadableAfterWord, "no word ends beyond the data");

}  // namespace

LogGroupReader::LogGroupReader(const char* path) : LogGroupReader(OpenForReading(path)) {}

LogGroupReader::LogGroupReader(UniqueFd file)
    : openError_(file ? 0 : errno), fd_(std::move(file)), buffer_(kBlockSize + kSlack) {
  buffer_[0] = ' ';
  if (fd_) AdviseSequential(fd_.get());
  // Cut words are found again by their offsets in the file.
  if (fd_) fileOffset_ = std::max<std::int64_t>(0, CurrentOffset(fd_.get()));
}

// Moves the bytes from keepFrom on to the front of the buffer and reads more behind them;
// what is kept is never more than a line of the fast path, so the buffer never grows. False when
// nothing more could be read.
bool LogGroupReader::Refill(std::size_t keepFrom) {
  std::memmove(buffer_.data(), buffer_.data() + keepFrom, end_ - keepFrom);
  end_ -= keepFrom;
  pos_ -= keepFrom;
  fileOffset_ += static_cast<std::int64_t>(keepFrom);
  buffer_[end_] = ' ';
  if (atEnd_) return false;
  const long n = ReadSome(fd_.get(), buffer_.data() + end_, buffer_.size() - kSlack - end_);
  if (n <= 0) {
    if (n < 0) error_ = errno ? errno : EIO;
    atEnd_ = true;
    return false;
  }
  // Logs almost never hold a zero byte; knowing that spares a search in every word.
  if (std::memchr(buffer_.data() + end_, '\0', static_cast<std::size_t>(n))) zeroSeen_ = true;
  end_ += static_cast<std::size_t>(n);
  buffer_[end_] = ' ';  // a sentinel: the word scan needs no bounds test
  return true;
}

// The fast path: a whole well-formed line in the buffer whose only bytes up to 0x20 are four
// single blanks between non-empty words and the line feed, so that the scanner would read
// exactly these five words from it. False, having consumed nothing but white space, for
// anything else.
bool LogGroupReader::NextLine(LogGroup& group) {
  // White space before a group is skipped as the scanner would skip it; a line that the
  // buffer might end in is moved to the front and the rest read behind it.
  while (pos_ < end_ && IsLogSpace(buffer_[pos_])) ++pos_;
  if (end_ - pos_ < kWindow && !atEnd_) {
    Refill(pos_);
    while (pos_ < end_ && IsLogSpace(buffer_[pos_])) ++pos_;
  }
  const char* const p = buffer_.data() + pos_;
  const std::uint64_t low = LowByteBits(p);
  // The first five such bytes and nothing else: four blanks and the line feed.
  std::uint64_t rest = low;
  int at[5];
  for (int& a : at) {
    a = std::countr_zero(rest);
    rest &= rest - 1;
  }
  if (static_cast<std::size_t>(at[4]) >= std::min(kWindow, end_ - pos_)) return false;
  const std::uint64_t five = low ^ rest;
  // No word is empty: no such byte at the start or right after another.
  const bool wellFormed = (five & (five << 1 | 1)) == 0 && p[at[0]] == ' ' && p[at[1]] == ' ' &&
                          p[at[2]] == ' ' && p[at[3]] == ' ' && p[at[4]] == '\n';
  if (!wellFormed) return false;
  int from = 0;
  for (int w = 0; w < 5; ++w) {
    group.words[w] = std::string_view(p + from, static_cast<std::size_t>(at[w] - from));
    from = at[w] + 1;
  }
  group.line = std::string_view(p, static_cast<std::size_t>(from));
  pos_ += static_cast<std::size_t>(from);
  return true;
}

// One word from pos_, which is at its first byte, into words_: whole, or its first
// kMaxWordBytes bytes and its place in the file.
void LogGroupReader::ScanWord(std::size_t& length, LogGroup::FilePlace& place) {
  const std::int64_t offset = fileOffset_ + static_cast<std::int64_t>(pos_);
  std::int64_t total = 0;
  for (;;) {
    const std::size_t from = pos_;
    // Bytes above the blank always belong to a word; only control bytes need the table.
    while (static_cast<unsigned char>(buffer_[pos_]) > ' ' || !IsLogSpace(buffer_[pos_])) ++pos_;
    const std::size_t run = pos_ - from;
    const std::size_t room = kMaxWordBytes - std::min<std::size_t>(kMaxWordBytes, total);
    const std::size_t kept = std::min(run, room);
    words_.insert(words_.end(), buffer_.data() + from, buffer_.data() + from + kept);
    total += static_cast<std::int64_t>(run);
    if (pos_ < end_ || !Refill(pos_)) break;  // the word ends, or the file right after it
  }
  length = static_cast<std::size_t>(std::min<std::int64_t>(total, kMaxWordBytes));
  place = total > static_cast<std::int64_t>(kMaxWordBytes) ? LogGroup::FilePlace{offset, total}
                                                           : LogGroup::FilePlace{};
}

// The general scanner: five words separated by any white space, across lines and blocks.
// The words are copied out of the block as they are read, so that only the unread bytes
// stay in the buffer.
bool LogGroupReader::NextScanned(LogGroup& group) {
  words_.clear();
  std::size_t start[5], length[5];
  for (int w = 0; w < 5; ++w) {
    for (;;) {
      while (pos_ < end_ && IsLogSpace(buffer_[pos_])) ++pos_;
      if (pos_ < end_) break;
      if (!Refill(pos_)) return false;  // fewer than five words: not a group
    }
    start[w] = words_.size();
    ScanWord(length[w], group.longWords[w]);
    words_.insert(words_.end(), kReadableAfterWord, ' ');
  }
  for (int w = 0; w < 5; ++w) {
    const char* text = words_.data() + start[w];
    group.wholeWords[w] = std::string_view(text, length[w]);
    const void* zero = zeroSeen_ ? std::memchr(text, '\0', length[w]) : nullptr;
    group.words[w] = std::string_view(
        text, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : length[w]);
  }
  group.line = {};
  return true;
}

bool LogGroupReader::CopyLongWord(const LogGroup& group, int w, FileWriter& out) {
  const LogGroup::FilePlace place = group.longWords[w];
  char piece[1 << 16];
  for (std::int64_t done = 0; done < place.length;) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::int64_t>(sizeof piece, place.length - done));
    const long n = ReadAt(fd_.get(), piece, want, place.offset + done);
    if (n <= 0) {
      error_ = n < 0 && errno ? errno : EIO;
      return false;
    }
    out.Append(std::string_view(piece, static_cast<std::size_t>(n)));
    done += n;
  }
  return true;
}

bool LogGroupReader::Next(LogGroup& group) {
  if (!fd_) return false;
  if (!NextLine(group) && !NextScanned(group)) return false;
  group.isStart = group.words[2] == "Start";
  if (group.isStart) ++track_;
  group.track = track_;
  return true;
}
