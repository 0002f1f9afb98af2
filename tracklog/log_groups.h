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
//
// Memory stays a few buffers whatever the file holds: a word longer than kMaxWordBytes is
// held by its first kMaxWordBytes bytes only, and where it lies in the file, so that a
// rewrite of the log copies it through in pieces (CopyLongWord) and a reader that wants a
// value sees that it is none.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/file_writer.h"
#include "platform/unique_fd.h"

// The longest word that the reader holds whole.
constexpr std::size_t kMaxWordBytes = 4096;

// After every word of a group that LogGroupReader gives, at least this many bytes may be read:
// they lie in the reader's buffers. Writers may copy or examine a word in blocks of that size.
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
  // Where a word longer than kMaxWordBytes lies in the file; length 0 for a word held whole.
  // Set for the scanned groups only, as wholeWords are.
  struct FilePlace {
    std::int64_t offset = 0, length = 0;
  };
  FilePlace longWords[5];
  // The word is longer than kMaxWordBytes: words and wholeWords hold only its start, and it
  // is no value of any kind.
  bool IsCut(int w) const { return line.empty() && longWords[w].length > 0; }
  std::int64_t offset = 0;  // of the group's first word in the file
  int track = -1;           // the track that the group belongs to, or begins
  bool isStart = false;     // the group is a start line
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
  // The file, for a look at what kind it is; the reader keeps it.
  int Fd() const { return fd_.get(); }
  // The errno of the open that failed, 0 when it is open.
  int OpenError() const { return openError_; }
  // The next whole group; false at the end of the file or on a read error. The words stay
  // valid until the next call.
  bool Next(LogGroup& group);
  // A read of the file failed (rather than ending).
  bool Failed() const { return error_ != 0; }
  // The errno of the failed read, 0 when none failed.
  int Error() const { return error_; }
  // Appends a cut word (group.IsCut(w)) whole to out, read again from the file in pieces;
  // false, with Failed() true, when it cannot be read (a file that cannot be read at an
  // offset, a pipe say, or one that changed).
  bool CopyLongWord(const LogGroup& group, int w, FileWriter& out);
  // The file, given up by the reader (which then reads nothing more), for reads at offsets.
  UniqueFd TakeFile() { return std::move(fd_); }

 private:
  bool NextLine(LogGroup& group);
  bool NextScanned(LogGroup& group);
  void ScanWord(std::size_t& length, LogGroup::FilePlace& place);
  bool Refill(std::size_t keepFrom);

  int openError_ = 0;  // first: it is taken from the file before fd_ takes that
  UniqueFd fd_;
  std::vector<char> buffer_;  // the data, a sentinel and room for the fast path's last load
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool atEnd_ = false;
  int error_ = 0;
  bool zeroSeen_ = false;
  int track_ = -1;
  std::int64_t fileOffset_ = 0;  // of the byte at buffer_[0]
  // The scanned group's words, each followed by kReadableAfterWord blanks.
  std::vector<char> words_;
};
