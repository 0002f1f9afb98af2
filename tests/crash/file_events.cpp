/*
 * Puts a table of file calls in place of the system's: each entry forwards to the system table,
 * and those that can change the recorded folder or its files append an event once the call has
 * succeeded. The constructor takes the folder's starting state and then installs the table, Claim
 * adds markers to the same list, and Stop puts the system's calls back. The recording is one
 * process-wide object under one mutex, which is why only one recorder can be live at a time.
 */
#include "crash/file_events.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <set>

#include "platform/file_calls.h"
#include "support/temp_dir.h"

namespace {

struct Recording {
  std::mutex mutex;
  // Device and inode together identify the folder, so it is recognised however a path to it is
  // spelled.
  dev_t device = 0;
  ino_t folder = 0;
  bool noUnnamedFiles = false;
  std::set<FileId> files;  // the folder's regular files, named or not
  std::vector<FileEvent> events;
};

// Does not lock. The table entries and the recorder's methods take the mutex and the helpers below
// rely on that; a helper that locked again would deadlock, as std::mutex is not recursive.
Recording& Shared() {
  static Recording recording;
  return recording;
}

// The folder part of a path and its last component.
std::string FolderPart(const std::string& path) {
  // "log.txt" gives ".", "/log.txt" gives "/" and "/tmp/a/log.txt" gives "/tmp/a".
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
std::string NamePart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool IsRecordedFolder(const struct stat& st) {
  const Recording& r = Shared();
  return S_ISDIR(st.st_mode) && st.st_dev == r.device && st.st_ino == r.folder;
}

bool IsRecordedFolderAt(const std::string& path) {
  // stat follows symbolic links, so a folder reached through a link still matches; a path that
  // does not exist never does.
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && IsRecordedFolder(st);
}

// Whether the path names an entry of the recorded folder.
bool InFolder(const char* path) { return IsRecordedFolderAt(FolderPart(path)); }

// The regular file at the path itself, 0 when there is none.
FileId FileAt(const char* path) {
  struct stat st {};
  // lstat does not follow links, so a symbolic link counts as no regular file.
  return lstat(path, &st) == 0 && S_ISREG(st.st_mode) ? st.st_ino : 0;
}

FileEvent Event(FileEvent::Kind kind, FileId file = 0, std::string name = {}) {
  FileEvent event;
  event.kind = kind;
  event.file = file;
  event.name = std::move(name);
  return event;
}

void Add(FileEvent event) {
  Recording& r = Shared();
  // This is how a new file joins the recorded ones, so that later writes and syncs on its
  // descriptor are noticed. An unlink does not take the id out, so a file still open without a
  // name stays recorded.
  if (event.file != 0) r.files.insert(event.file);
  r.events.push_back(std::move(event));
}

// The recorded file that the descriptor is open on, 0 when it is none of them.
FileId RecordedFile(int fd) {
  struct stat st {};
  // Asking the descriptor rather than a path also works for files that have no name.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  return Shared().files.count(st.st_ino) ? st.st_ino : 0;
}

// An open that made a new file: unnamed, or at a path where nothing was before it.
int RecordOpen(const char* path, int flags, bool existed, int fd) {
  struct stat st {};
  // A failed open returns before fstat, which leaves the errno of the open for the caller.
  if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fd;
  // O_TMPFILE contains the bit of O_DIRECTORY, so the whole mask has to match. The path of such an
  // open is the folder itself, not an entry in it.
  if ((flags & O_TMPFILE) == O_TMPFILE && IsRecordedFolderAt(path)) {
    Add(Event(FileEvent::NewUnnamed, st.st_ino));
  } else if ((flags & O_CREAT) != 0 && !existed && InFolder(path)) {
    Add(Event(FileEvent::Create, st.st_ino, NamePart(path)));
  }
  return fd;
}

// The entries are matched to the members of FileCalls by position. The lambdas capture nothing, so
// their state comes from Shared().
constexpr FileCalls kRecordingCalls = {
    [](const char* path, int flags, mode_t mode) {
      // Held across the system call as well as the recording, so that events from several threads
      // stand in the order in which the calls took effect.
      std::lock_guard lock(Shared().mutex);
      if ((flags & O_TMPFILE) == O_TMPFILE && Shared().noUnnamedFiles) {
        errno = EOPNOTSUPP;
        return -1;
      }
      struct stat st {};
      // Has to be asked before the open: afterwards the file is there whether or not this call
      // made it.
      const bool existed = lstat(path, &st) == 0;
      return RecordOpen(path, flags, existed, kSystemFileCalls.open(path, flags, mode));
    },
    [](int folder, const char* path, int flags, mode_t mode) {
      // Only the cleaner of stale files opens by folder, and only to read.
      return kSystemFileCalls.openat(folder, path, flags, mode);
    },
    [](int fd, const void* data, std::size_t size) -> ssize_t {
      std::lock_guard lock(Shared().mutex);
      const ssize_t n = kSystemFileCalls.write(fd, data, size);
      if (const FileId file = RecordedFile(fd); n > 0 && file != 0) {
        // Where the bytes went, as the kernel put them (at the end, for an appending file).
        const off_t end = lseek(fd, 0, SEEK_CUR);
        FileEvent event = Event(FileEvent::Write, file);
        // The descriptor now stands just after the written bytes: position 150 after a write of 50
        // gives offset 100.
        event.offset = end - n;
        // Takes n bytes, not size, since a write may be partial.
        event.bytes.assign(static_cast<const char*>(data), static_cast<std::size_t>(n));
        Add(std::move(event));
      }
      return n;
    },
    [](int fd, off_t size) {
      std::lock_guard lock(Shared().mutex);
      const int result = kSystemFileCalls.ftruncate(fd, size);
      if (const FileId file = RecordedFile(fd); result == 0 && file != 0) {
        FileEvent event = Event(FileEvent::Truncate, file);
        event.offset = size;
        Add(std::move(event));
      }
      return result;
    },
    [](int fd) {
      std::lock_guard lock(Shared().mutex);
      const int result = kSystemFileCalls.fdatasync(fd);
      // A failed sync promises nothing durable, so it leaves no event.
      if (const FileId file = RecordedFile(fd); result == 0 && file != 0) {
        Add(Event(FileEvent::SyncData, file));
      }
      return result;
    },
    [](int fd) {
      std::lock_guard lock(Shared().mutex);
      const int result = kSystemFileCalls.fsync(fd);
      struct stat st {};
      // The descriptor may be open on the folder itself, which RecordedFile would answer with 0.
      if (result == 0 && fstat(fd, &st) == 0 && IsRecordedFolder(st)) {
        Add(Event(FileEvent::SyncFolder));
      } else if (const FileId file = RecordedFile(fd); result == 0 && file != 0) {
        Add(Event(FileEvent::SyncFile, file));
      }
      return result;
    },
    [](const char* from, const char* to) {
      std::lock_guard lock(Shared().mutex);
      // Looked up before the rename, after which the old name no longer leads to the file.
      const FileId file = FileAt(from);
      const int result = kSystemFileCalls.rename(from, to);
      if (result == 0 && file != 0 && InFolder(from) && InFolder(to)) {
        FileEvent event = Event(FileEvent::Rename, file, NamePart(from));
        event.to = NamePart(to);
        Add(std::move(event));
      }
      return result;
    },
    [](int fromFolder, const char* from, int toFolder, const char* to, int flags) {
      std::lock_guard lock(Shared().mutex);
      const int result = kSystemFileCalls.linkat(fromFolder, from, toFolder, to, flags);
      // Looked up at the new name after the link, when a file that was unnamed until now has one.
      if (const FileId file = FileAt(to); result == 0 && file != 0 && InFolder(to)) {
        Add(Event(FileEvent::Link, file, NamePart(to)));
      }
      return result;
    },
    [](const char* path) {
      std::lock_guard lock(Shared().mutex);
      const int result = kSystemFileCalls.unlink(path);
      // The event carries only the name, as the entry is gone by now and no longer leads to an
      // inode.
      if (result == 0 && InFolder(path)) Add(Event(FileEvent::Unlink, 0, NamePart(path)));
      return result;
    },
    [](int folder, const char* path, int flags) {
      std::lock_guard lock(Shared().mutex);
      struct stat st {};
      const bool recorded = fstat(folder, &st) == 0 && IsRecordedFolder(st);
      const int result = kSystemFileCalls.unlinkat(folder, path, flags);
      if (result == 0 && recorded) Add(Event(FileEvent::Unlink, 0, path));
      return result;
    },
    // Reads change nothing that a crash could lose.
    [](int fd, void* data, std::size_t size) { return kSystemFileCalls.read(fd, data, size); },
    [](int fd, void* data, std::size_t size, off_t offset) {
      return kSystemFileCalls.pread(fd, data, size, offset);
    },
};

}  // namespace

// Each kind prints just the fields it fills, for example "write 50 bytes at 100 of file 7".
std::string FileEvent::Describe() const {
  const std::string id = "file " + std::to_string(file);
  switch (kind) {
    case NewUnnamed:
      return "open O_TMPFILE: unnamed " + id;
    case Create:
      return "open O_CREAT: " + name + " = new " + id;
    case Write:
      return "write " + std::to_string(bytes.size()) + " bytes at " + std::to_string(offset) +
             " of " + id;
    case Truncate:
      return "ftruncate " + id + " to " + std::to_string(offset);
    case SyncData:
      return "fdatasync " + id;
    case SyncFile:
      return "fsync " + id;
    case Link:
      return "linkat " + name + " = " + id;
    case Rename:
      return "rename " + name + " -> " + to;
    case Unlink:
      return "unlink " + name;
    case SyncFolder:
      return "fsync the folder";
    case Claim:
      return "(the program says version " + std::to_string(version) + " is safe)";
  }
  return "?";
}

FileEventRecorder::FileEventRecorder(const std::string& folder, bool noUnnamedFiles) {
  Recording& r = Shared();
  std::lock_guard lock(r.mutex);
  struct stat st {};
  stat(folder.c_str(), &st);
  r.device = st.st_dev;
  r.folder = st.st_ino;
  r.noUnnamedFiles = noUnnamedFiles;
  // The shared recording outlives each recorder, so what an earlier one left is dropped here.
  r.files.clear();
  r.events.clear();
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string path = entry.path().string();
    const FileId file = FileAt(path.c_str());
    if (file == 0) continue;
    start_.names.emplace_back(entry.path().filename().string(), file);
    // Contents are kept by inode, so a file with two hard links is listed twice, under the same
    // id.
    start_.contents.emplace_back(file, ReadFile(path));
    r.files.insert(file);
  }
  // Comes last, so that no call is recorded against a half-filled state.
  SetFileCalls(&kRecordingCalls);
}

FileEventRecorder::~FileEventRecorder() { Stop(); }

void FileEventRecorder::Stop() {
  // The flag makes a second Stop do nothing, so the destructor of a stopped recorder does not
  // remove a table that a later one has installed. Events stay readable after Stop.
  if (recording_) SetFileCalls(nullptr);
  recording_ = false;
}

void FileEventRecorder::Claim(int version) {
  std::lock_guard lock(Shared().mutex);
  FileEvent event = Event(FileEvent::Claim);
  event.version = version;
  // Shares the list with the file events, so its position tells which calls came before the claim.
  Add(std::move(event));
}

std::vector<FileEvent> FileEventRecorder::Events() const {
  std::lock_guard lock(Shared().mutex);
  // Returns a copy made under the lock, which later calls do not change.
  return Shared().events;
}
