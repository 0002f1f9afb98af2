// Cuts a byte stream into whole lines, ended by a line feed, in a buffer of bounded size: a
// line longer than the bound is never held, only noted, so memory stays the same whatever
// arrives. A line that comes in pieces waits here for its end.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class LineSplitter {
 public:
  // Lines of up to longest bytes, the line feed not counted.
  explicit LineSplitter(std::size_t longest) : longest_(longest) { line_.reserve(longest); }

  // Hands each whole line that fits to onLine (without its line feed, NUL-terminated in
  // place, writable as libgps's unpacking wants) and skips the ones that do not. Returns the
  // number of overlong lines met, the one still open included.
  int Feed(std::string_view bytes, const std::function<void(char* line, std::size_t size)>& onLine);
  // Hands the line still open, if it fits, as the last of the stream.
  void Finish(const std::function<void(char* line, std::size_t size)>& onLine);
  // Whether the line still open is already longer than the bound.
  bool Overlong() const { return overlong_; }

 private:
  const std::size_t longest_;
  std::string line_;
  bool overlong_ = false;
};
