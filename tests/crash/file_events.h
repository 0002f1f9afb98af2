// What the file calls did to one folder and its files, call by call, as far as a power loss
// can undo it: the file's data changed (a write, a cut), made durable (fdatasync, fsync), the
// folder's entries changed (a file created, an unnamed file linked, a rename, an unlink) and
// made durable (the folder's fsync). Claims mark where the program says that a version of
// what it writes is safe.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

using FileId = std::uint64_t;  // the inode

struct FileEvent {
  enum Kind {
    NewUnnamed,
    Create,
    Write,
    Truncate,
    SyncData,
    SyncFile,
    Link,
    Rename,
    Unlink,
    SyncFolder,
    Claim
  };
  Kind kind = Claim;
  FileId file = 0;
  std::int64_t offset = 0;  // Write: where the bytes went; Truncate: the new size
  std::string bytes;        // Write
  std::string name, to;     // the entry (Create, Link, Unlink), or renamed from name to to
  int version = 0;          // Claim: from here on, this version at least must survive

  std::string Describe() const;
};

// The folder's regular files as the recording begins, taken as durable.
struct FolderStart {
  std::vector<std::pair<std::string, FileId>> names;
  std::vector<std::pair<FileId, std::string>> contents;
};

// Records the calls of the file table (platform/file_calls.h) that concern one folder, each
// after the system has made it, while it lives. One at a time.
class FileEventRecorder {
 public:
  // The folder's files as they are now are the durable start. With noUnnamedFiles, an
  // O_TMPFILE open fails as on a file system without unnamed files.
  explicit FileEventRecorder(const std::string& folder, bool noUnnamedFiles = false);
  ~FileEventRecorder();
  FileEventRecorder(const FileEventRecorder&) = delete;
  FileEventRecorder& operator=(const FileEventRecorder&) = delete;

  // The program now says that the version is safe.
  void Claim(int version);
  // Stops recording; the calls go straight to the system again.
  void Stop();
  const FolderStart& Start() const { return start_; }
  std::vector<FileEvent> Events() const;

 private:
  FolderStart start_;
  bool recording_ = true;
};
