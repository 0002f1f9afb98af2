// Buffered output to a file descriptor, for documents and log rewrites that are written as
// they are read: memory stays one buffer whatever the size of the output. The first failed
// write is remembered; after it nothing more is written, so a caller checks once, at the end.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

class FileWriter {
 public:
  // The descriptor stays the caller's.
  explicit FileWriter(int fd, std::size_t bufferSize = 1 << 20);
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  // What has not been flushed is dropped.
  ~FileWriter() = default;

  void Append(std::string_view text) {
    if (text.size() <= buffer_.size() - used_) {
      text.copy(buffer_.data() + used_, text.size());
      used_ += text.size();
    } else {
      AppendSlow(text);
    }
  }
  void Append(char c) {
    if (used_ == buffer_.size()) Drain();
    buffer_[used_++] = c;
  }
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
};
