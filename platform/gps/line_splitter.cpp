/*
 * Feed cuts the stream at line feeds and carries an unfinished line over to the next call in
 * line_, with overlong_ marking one whose bytes are being dropped; Finish hands out what is left
 * and resets both.
 */
#include "platform/gps/line_splitter.h"

#include <algorithm>

int LineSplitter::Feed(std::string_view bytes,
                       const std::function<void(char* line, std::size_t size)>& onLine) {
  int overlong = 0;
  bool counted = overlong_;  // the open line was counted by the Feed that found it too long
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (!overlong_) {
      // With a bound of 1024, 1000 bytes held and 24 more still fit; a 25th drops the whole line.
      if (line_.size() + piece.size() > longest_) {
        overlong_ = true;
        line_.clear();
      } else {
        line_.append(piece);
      }
    }
    if (overlong_ && !counted) {
      ++overlong;
      counted = true;
    }
    if (end == std::string_view::npos) break;
    if (!overlong_) onLine(line_.data(), line_.size());
    line_.clear();
    overlong_ = counted = false;
    bytes.remove_prefix(end + 1);
  }
  return overlong;
}

void LineSplitter::Finish(const std::function<void(char* line, std::size_t size)>& onLine) {
  if (!overlong_ && !line_.empty()) onLine(line_.data(), line_.size());
  line_.clear();
  overlong_ = false;
}
