#include "tracklog/log_groups.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace {

constexpr std::size_t kBlockSize = 1 << 20;

constexpr std::array<bool, 256> kSpace = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r'}) table[c] = true;
  return table;
}();

inline bool Space(char c) { return kSpace[static_cast<unsigned char>(c)]; }

}  // namespace

LogGroupReader::LogGroupReader(const char* path) : LogGroupReader(OpenForReading(path)) {}

LogGroupReader::LogGroupReader(UniqueFd file) : fd_(std::move(file)), buffer_(kBlockSize + 1) {
  buffer_[0] = ' ';
}

// Moves the bytes from keepFrom on to the front of the buffer (growing it when they fill it)
// and reads more behind them. False when nothing more could be read.
bool LogGroupReader::Refill(std::size_t keepFrom) {
  std::memmove(buffer_.data(), buffer_.data() + keepFrom, end_ - keepFrom);
  end_ -= keepFrom;
  pos_ -= keepFrom;
  buffer_[end_] = ' ';
  if (atEnd_) return false;
  if (end_ + 1 == buffer_.size()) buffer_.resize(buffer_.size() * 2);
  const long n = ReadSome(fd_.get(), buffer_.data() + end_, buffer_.size() - 1 - end_);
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

bool LogGroupReader::Next(LogGroup& group) {
  if (!fd_) return false;
  // Offsets from the group's first byte, not views: a refill moves the group to the front.
  std::size_t start[5], length[5];
  std::size_t groupStart = pos_;
  for (int w = 0; w < 5; ++w) {
    for (;;) {
      while (pos_ < end_ && Space(buffer_[pos_])) ++pos_;
      if (pos_ < end_) break;
      if (w == 0) groupStart = pos_;  // nothing of the group to keep yet
      const bool more = Refill(groupStart);
      groupStart = 0;
      if (!more) return false;  // fewer than five words: not a group
    }
    if (w == 0) groupStart = pos_;
    start[w] = pos_ - groupStart;
    for (;;) {
      // Bytes above the blank always belong to a word; only control bytes need the table.
      while (static_cast<unsigned char>(buffer_[pos_]) > ' ' || !Space(buffer_[pos_])) ++pos_;
      if (pos_ < end_) break;
      const bool more = Refill(groupStart);
      groupStart = 0;
      if (!more) break;  // the file ends right after this word
    }
    length[w] = pos_ - groupStart - start[w];
  }
  for (int w = 0; w < 5; ++w) {
    const char* text = buffer_.data() + groupStart + start[w];
    group.wholeWords[w] = std::string_view(text, length[w]);
    const void* zero = zeroSeen_ ? std::memchr(text, '\0', length[w]) : nullptr;
    group.words[w] = std::string_view(
        text, zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : length[w]);
  }
  group.isStart = group.words[2] == "Start";
  if (group.isStart) ++track_;
  group.track = track_;
  return true;
}
