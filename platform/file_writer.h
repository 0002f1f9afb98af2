// Buffered output to a file descriptor, for documents and log rewrites that are written as
// they are read: memory stays one buffer whatever the size of the output. The first failed
// write is remembered; after it nothing more is written, so a caller checks once, at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/background_writer.h"

// Copies the text to at and gives the end of the copy. Most texts are a word or a few: up to
// 16 bytes go as two fixed-size copies that may overlap, without a call.
inline char* PutBytes(char* at, std::string_view text) {
  const auto copy = [](char* to, const char* from, auto word) {
    std::memcpy(&word, from, sizeof word);
    std::memcpy(to, &word, sizeof word);
  };
  const char* from = text.data();
  const std::size_t n = text.size();
  if (n >= 8 && n <= 16) {
    copy(at, from, std::uint64_t{});
    copy(at + n - 8, from + n - 8, std::uint64_t{});
  } else if (n >= 4 && n < 8) {
    copy(at, from, std::uint32_t{});
    copy(at + n - 4, from + n - 4, std::uint32_t{});
  } else if (n > 0 && n < 4) {
    at[0] = from[0];
    at[n / 2] = from[n / 2];
    at[n - 1] = from[n - 1];
  } else if (n > 16) {
    std::memcpy(at, from, n);
  }
  return at + n;
}

class FileWriter {
 public:
  // The descriptor stays the caller's.
  explicit FileWriter(int fd, std::size_t bufferSize = 1 << 20);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  // What has not been flushed is dropped, but for a block that WriteBackEarly's thread has
  // already taken.
  ~FileWriter() = default;

  void Append(std::string_view text) {
    if (text.size() <= buffer_.size() - used_) {
      PutBytes(buffer_.data() + used_, text);
      used_ += text.size();
    } else {
      AppendSlow(text);
    }
  }
  void Append(char c) {
    if (used_ == buffer_.size()) Drain();
    buffer_[used_++] = c;
  }
  // Room for size bytes at the end of the buffer, for a line put together in place and then
  // committed: one test of the room for many pieces. Null when the buffer cannot hold size
  // bytes at all; Append then.
  char* Reserve(std::size_t size) {
    if (size > buffer_.size() - used_) {
      Drain();
      if (size > buffer_.size()) return nullptr;
    }
    return buffer_.data() + used_;
  }
  // The reserved bytes up to end are filled.
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
  // For a file that is synced when complete (an export, a rewritten log): from here on it is
  // written and synced from other threads while the rest is being made, so that the final
  // sync has little left to wait for (background_writer.h). A failed write is then noticed
  // a block later, and a failed sync on the way counts as one. A descriptor that is no
  // regular file ignores it.
  void WriteBackEarly();
  // Writes what is buffered; false when this or any earlier write failed.
  bool Flush();
  bool Failed() const { return error_ != 0; }
  // The errno of the first failure, 0 when none.
  int Error() const { return error_; }

 private:
  void AppendSlow(std::string_view text);
  void Drain();

  int fd_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
  std::unique_ptr<BackgroundWriter> background_;  // with WriteBackEarly, until Flush
};
