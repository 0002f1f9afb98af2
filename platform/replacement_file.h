// A new file that is written whole and then put in place of another in one step (a rename in
// the folder of the file it replaces, so that it never crosses file systems). Each is its
// operation's own: unnamed (O_TMPFILE) where the file system has that, given a fresh name
// only to be renamed over the target at once; else created under a fresh name of its own,
// ".NAME.XXXXXX", exclusively, and never opened by that name again. Either way it is created
// with mode 0600 and holds an exclusive flock while it lives, which tells a live file from
// one that a killed process left behind; a named one is taken only once it is locked and its
// name still leads to it, since a cleaner may come between its creation and its lock.
#pragma once

#include <string>

#include "platform/unique_fd.h"

class ReplacementFile {
 public:
  // A new file for replacing the file at target (which need not exist); check IsOpen, errno
  // tells why it is not.
  explicit ReplacementFile(const char* target);
  // Unless Replace succeeded, nothing of the file is left.
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  bool IsOpen() const { return static_cast<bool>(fd_); }
  int fd() const { return fd_.get(); }
  // For messages, the file as a sentence names it: "the temporary file PATH", "the unnamed
  // temporary file in FOLDER", or "a temporary file in FOLDER" when none could be created.
  std::string Description() const;
  // Renames the file, written and synced by the caller, over the target; false, with errno
  // set and nothing left behind, when that fails. The folder's sync is the caller's.
  bool Replace();

 private:
  // The named fallback: fresh names until one is created and held.
  void CreateNamed();

  std::string target_, folder_, name_;
  std::string path_;  // the named file's path; empty while unnamed
  UniqueFd fd_;
};

// Removes what killed operations left for the target: files of ReplacementFile's name
// pattern for it and nothing else, only regular files (no link is followed) and only those
// that no live operation holds.
void RemoveStaleReplacements(const char* target);
