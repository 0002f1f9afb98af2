/*
 * Collects output in one fixed buffer and passes it on when full, to WriteAll or, after
 * WriteBackEarly, to a background thread. The first error sticks, and later blocks are discarded.
 */
#include "platform/file_writer.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/files.h"

// A size of 0 becomes 1, as AppendSlow could never make progress with an empty buffer.
FileWriter::FileWriter(int fd, std::size_t bufferSize)
    : fd_(fd), buffer_(bufferSize ? bufferSize : 1) {}

void FileWriter::WriteBackEarly() {
  if (background_ || !IsRegularFile(fd_)) return;
  try {
    background_ = std::make_unique<BackgroundWriter>(fd_);
  } catch (const std::system_error&) {
    // No thread to be had: the file is written as it always was, only slower.
  }
}

void FileWriter::Drain() {
  if (error_ == 0 && used_ > 0) {
    if (background_) {
      error_ = background_->Hand(buffer_, used_);
    } else if (!WriteAll(fd_, buffer_.data(), used_)) {
      error_ = errno ? errno : EIO;
    }
  }
  // Emptied even after an error, so that AppendSlow still finds room and ends.
  used_ = 0;
}

void FileWriter::AppendSlow(std::string_view text) {
  while (!text.empty()) {
    if (used_ == buffer_.size()) Drain();
    const std::size_t n = std::min(text.size(), buffer_.size() - used_);
    text.copy(buffer_.data() + used_, n);
    used_ += n;
    text.remove_prefix(n);
  }
}

bool FileWriter::Flush() {
  Drain();
  if (background_) {
    const int error = background_->Finish();
    background_.reset();
    if (error_ == 0) error_ = error;
  }
  return error_ == 0;
}
