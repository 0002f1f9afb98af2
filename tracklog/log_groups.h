// The one reader of the track log, used by everything that reads it back: the log taken five
// words at a time, exactly as a loop of fscanf("%s %s %s %s %s") reads it, but fast and with
// words of any length read whole.
//
// Words are separated by any C-locale white space (space, tab, CR, LF, VT, FF), so line ends
// do not matter and a group may span lines. A final group of fewer than five words is not
// processed. A group whose third word is exactly "Start" begins a track; tracks are numbered
// from 0 and groups before the first start line belong to no track (-1).
//
// Nearly every line of a log is five words, single blanks and a line feed: such a line is
// taken whole by a fast path, and any other bytes by the general scanner, which reads every
// line the same way.
#pragma once

#include <string_view>
#include <vector>

#include "platform/unique_fd.h"

// After every word of a group that LogGroupReader gives, at least this many bytes may be read:
// they lie in the reader's buffer. Writers may copy or examine a word in blocks of that size.
constexpr std::size_t kReadableAfterWord = 64;

struct LogGroup {
  // date, time, then latitude, longitude, altitude or "Start", "of", "Log". As a C string
  // read would see them, a word ends at a zero byte.
  std::string_view words[5];
  // A word whole, zero bytes and all, as the log holds it: what a rewrite of the log copies,
  // so that a word that starts with a zero byte does not vanish and shift the groups.
  std::string_view WholeWord(int w) const { return line.empty() ? wholeWords[w] : words[w]; }
  // Set for the groups that are not a well-formed line (which holds no zero byte); leaving
  // them unset for the common line keeps the reader's fast path at its pace.
  std::string_view wholeWords[5];
  // When the group is one such well-formed line: the line as it stands in the log, its line
  // feed included, which is byte for byte what "%s %s %s %s %s\n" makes of the words. Empty
  // for any other group.
  std::string_view line;
  int track = -1;        // the track that the group belongs to, or begins
  bool isStart = false;  // the group is a start line
};

class LogGroupReader {
 public:
  // Opens the file for reading; check IsOpen.
  explicit LogGroupReader(const char* path);
  // Reads a file already open for reading, from where it stands.
  explicit LogGroupReader(UniqueFd file);
  LogGroupReader(const LogGroupReader&) = delete;
  LogGroupReader& operator=(const LogGroupReader&) = delete;

  bool IsOpen() const { return static_cast<bool>(fd_); }
  // The next whole group; false at the end of the file or on a read error. The words stay
  // valid until the next call.
  bool Next(LogGroup& group);
  // A read of the file failed (rather than ending).
  bool Failed() const { return error_ != 0; }
  // The errno of the failed read, 0 when none failed.
  int Error() const { return error_; }

 private:
  bool NextLine(LogGroup& group);
  bool NextScanned(LogGroup& group);
  bool Refill(std::size_t keepFrom);

  UniqueFd fd_;
  std::vector<char> buffer_;  // the data, a sentinel and room for the fast path's last load
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  int error_ = 0;
  bool zeroSeen_ = false;
  int track_ = -1;
};
