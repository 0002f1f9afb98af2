/*
 * Provides wildcard folder enumeration behind numeric handles, and small wrappers that turn POSIX
 * file calls into descriptors, booleans and sizes. An enumeration lives in a map under one lock
 * from FindFirstFileW until its last entry or FindClose. For a durable replacement the order
 * matters: write and sync the new file, rename or link it into place, then sync its folder. Lock
 * files rest on comparing the locked descriptor with what the path names at that moment.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/file_calls.h"
#include "platform/wide_text.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// What a find handle stands for; erasing it from the map also closes the folder.
struct Enumeration {
  std::unique_ptr<DIR, DirCloser> dir;
  std::string folder;   // with its trailing "/"
  std::string pattern;  // the last component of the search pattern
};

// Guards the map, the id counter and the reading of any enumeration in the map.
std::mutex findLock;
std::map<std::uintptr_t, std::unique_ptr<Enumeration>> enumerations;
// Starts at 1, so that no handle is null, and counts up, so that a released handle does not come
// to name a later enumeration.
std::uintptr_t nextFindId = 1;

std::string Narrow(const WCHAR* path) { return Utf16ToUtf8({path, WideLength(path)}); }

// Reads entries until one matches; false at the end of the folder.
bool NextMatch(Enumeration& e, WIN32_FIND_DATAW* data) {
  while (dirent* entry = readdir(e.dir.get())) {
    const char* name = entry->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
    // Hidden entries match "*" too: the handheld had no such convention.
    if (fnmatch(e.pattern.c_str(), name, 0) != 0) continue;
    const std::u16string wide = Utf8ToUtf16(name);
    // At most 259 UTF-16 units fit, since the array of 260 also needs the terminating zero.
    if (wide.size() >= MAX_PATH) continue;  // cannot be reported whole
    struct stat st {};
    const std::string full = e.folder + name;
    // An entry that stat cannot follow, such as a dangling link, is still reported, as a normal
    // file.
    const bool isFolder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    data->dwFileAttributes = isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
    // Clearing the whole array also supplies the terminator that the copy below leaves out.
    std::memset(data->cFileName, 0, sizeof data->cFileName);
    std::memcpy(data->cFileName, wide.data(), wide.size() * sizeof(WCHAR));
    return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileW(const WCHAR* pattern, WIN32_FIND_DATAW* data) {
  if (pattern == nullptr || data == nullptr) return INVALID_HANDLE_VALUE;
  const std::string full = Narrow(pattern);
  const std::size_t slash = full.rfind('/');
  auto e = std::make_unique<Enumeration>();
  e->folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  e->pattern = slash == std::string::npos ? full : full.substr(slash + 1);
  e->dir.reset(opendir(e->folder.empty() ? "." : e->folder.c_str()));
  // The first match is sought before a handle exists, so a failure leaves nothing in the map and
  // the folder closes with e.
  if (!e->dir || !NextMatch(*e, data)) return INVALID_HANDLE_VALUE;
  std::lock_guard lock(findLock);
  const std::uintptr_t id = nextFindId++;
  enumerations.emplace(id, std::move(e));
  return reinterpret_cast<HANDLE>(id);
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  // Held while reading too, so that a FindClose on another thread cannot free the enumeration
  // under NextMatch.
  std::lock_guard lock(findLock);
  const auto it = enumerations.find(reinterpret_cast<std::uintptr_t>(find));
  if (it == enumerations.end() || data == nullptr) return 0;
  if (NextMatch(*it->second, data)) return 1;
  // The handle is dead from here on; a later FindClose on it returns 0.
  enumerations.erase(it);
  return 0;
}

BOOL FindClose(HANDLE find) {
  std::lock_guard lock(findLock);
  return enumerations.erase(reinterpret_cast<std::uintptr_t>(find)) == 1 ? 1 : 0;
}

namespace {

// The log and every copy of it are the user's location history: private from the start.
constexpr mode_t kPrivateFileMode = 0600;

// The folder part of a path, "." when it has none.
std::string FolderOf(const char* path) {
  // "a/b" gives "a", "/b" gives "/" and "b" gives ".".
  const std::string text(path);
  const std::size_t slash = text.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : text.substr(0, slash);
}

}  // namespace

UniqueFd OpenForReading(const char* path) {
  return UniqueFd(SystemCalls().open(path, O_RDONLY | O_CLOEXEC, 0));
}

UniqueFd OpenForAppending(const char* path) {
  return UniqueFd(
      SystemCalls().open(path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, kPrivateFileMode));
}

UniqueFd CreateNewFile(const char* path) {
  return UniqueFd(SystemCalls().open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                     kPrivateFileMode));
}

UniqueFd CreateUnnamedFileIn(const char* folder) {
  // O_EXCL is left out on purpose of linking: with O_TMPFILE it would forbid LinkUnnamedFile
  // later.
  return UniqueFd(SystemCalls().open(folder, O_RDWR | O_TMPFILE | O_CLOEXEC, kPrivateFileMode));
}

bool LinkUnnamedFile(int fd, const char* path) {
  // linkat with AT_EMPTY_PATH needs a capability that users lack; the descriptor's entry in
  // /proc does not.
  char self[64];
  std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
  // AT_SYMLINK_FOLLOW goes through the /proc entry to the open file; without it the link itself
  // would be the source.
  return SystemCalls().linkat(AT_FDCWD, self, AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0;
}

bool TakeModeOf(const char* path, int fd) {
  struct stat st {};
  // The mask keeps the set-id and sticky bits with the permissions and drops the file type.
  return stat(path, &st) == 0 && fchmod(fd, st.st_mode & 07777) == 0;
}

bool TakeOwnerOf(int from, int fd) {
  struct stat owner {
  }, now{};
  if (fstat(from, &owner) != 0 || fstat(fd, &now) != 0) return false;
  if (owner.st_uid == now.st_uid && owner.st_gid == now.st_gid) return true;
  // A change of owner can clear the set-id bits, so a caller that wants both takes the owner first
  // and the mode after.
  return fchown(fd, owner.st_uid, owner.st_gid) == 0;
}

void GiveNewFileMode(int fd) {
  const UniqueFd status(open("/proc/self/status", O_RDONLY | O_CLOEXEC));
  char text[4096];
  const long n = status ? ReadSome(status.get(), text, sizeof text - 1) : -1;
  if (n <= 0) return;
  text[n] = '\0';
  // The leading newline ties the match to the start of a line; it and "Umask:" are the 7
  // characters skipped below.
  const char* line = std::strstr(text, "\nUmask:");
  unsigned mask = 0;
  if (line == nullptr || std::sscanf(line + 7, "%o", &mask) != 1) return;
  // A umask of 022 gives 0666 & ~022 = 0644.
  fchmod(fd, 0666 & ~static_cast<mode_t>(mask));
}

bool MayReplaceFile(const char* path) {
  struct stat st {};
  // stat follows links, so a dangling link counts as a free path; a rename then replaces the link.
  if (stat(path, &st) != 0) return errno == ENOENT;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  return access(path, W_OK) == 0;
}

void AdviseSequential(int fd) { posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

long ReadSome(int fd, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = SystemCalls().read(fd, buffer, size);
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

long ReadAt(int fd, char* buffer, std::size_t size, std::int64_t offset) {
  for (;;) {
    const ssize_t n = SystemCalls().pread(fd, buffer, size, static_cast<off_t>(offset));
    if (n >= 0 || errno != EINTR) return static_cast<long>(n);
  }
}

bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = SystemCalls().write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so one is supplied for the caller, and stopping
      // keeps the loop from spinning.
      if (n == 0) errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

bool SyncData(int fd) { return SystemCalls().fdatasync(fd) == 0; }
bool SyncFile(int fd) { return SystemCalls().fsync(fd) == 0; }

bool SyncFolderOf(const char* path) {
  const UniqueFd folder(
      SystemCalls().open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
  return folder && SystemCalls().fsync(folder.get()) == 0;
}

bool LockExclusive(int fd) {
  for (;;) {
    // flock belongs to the open file description: two separate opens of the file exclude each
    // other even within one process, while duplicated descriptors share the lock.
    if (flock(fd, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
  }
}

bool Unlock(int fd) { return flock(fd, LOCK_UN) == 0; }

// Between open and flock the previous holder may remove the file. The lock would then be on a
// nameless file while another process creates and locks a new one at the path, so the lock counts
// only once FileAtPath confirms that both are the same file.
UniqueFd TakeLockFile(const char* path) {
  for (;;) {
    UniqueFd lock(open(path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode));
    if (!lock) return lock;
    int locked = -1;
    do {
      locked = flock(lock.get(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    // Not looked up after a failed flock, which keeps its errno (EWOULDBLOCK when held elsewhere)
    // for the caller.
    const FileMatch match = locked == 0 ? FileAtPath(lock.get(), path) : FileMatch::Unknown;
    if (match == FileMatch::Same) return lock;
    // Another holder removed it as it was opened: the next one is free.
    if (match == FileMatch::Other) continue;
    // Saved because closing the descriptor may change errno.
    const int error = errno;
    lock = UniqueFd();
    errno = error;
    return lock;
  }
}

// Removes the path only while it still names the held file, so a lock file that someone else has
// since created there stays. The descriptor is left invalid, and a second call does nothing.
void RemoveLockFile(UniqueFd& lock, const char* path) {
  if (!lock) return;
  // Removed while still held, so that no one locks the removed file and takes it for free.
  if (IsFileAt(lock.get(), path)) unlink(path);
  lock = UniqueFd();
}

bool IsFileAt(int fd, const char* path) { return FileAtPath(fd, path) == FileMatch::Same; }

FileMatch FileAtPath(int fd, const char* path) {
  struct stat held {
  }, named{};
  if (fstat(fd, &held) != 0) return FileMatch::Unknown;
  // A missing path is Other rather than Unknown, which makes TakeLockFile try again instead of
  // failing.
  if (stat(path, &named) != 0) return errno == ENOENT ? FileMatch::Other : FileMatch::Unknown;
  // Inode numbers are unique only within one device, so both are compared.
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino ? FileMatch::Same
                                                                    : FileMatch::Other;
}

bool IsRegularFile(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

std::int64_t CurrentOffset(int fd) { return static_cast<std::int64_t>(lseek(fd, 0, SEEK_CUR)); }

bool SeekTo(int fd, std::int64_t offset) {
  return lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::int64_t FileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

bool TruncateTo(int fd, std::int64_t size) {
  for (;;) {
    // The descriptor's offset does not move: after a cut from 100 to 40 bytes, a writer without
    // O_APPEND standing at 100 would leave a gap of zeros unless it seeks first.
    if (SystemCalls().ftruncate(fd, static_cast<off_t>(size)) == 0) return true;
    if (errno != EINTR) return false;
  }
}

PathKind PathKindAt(const char* path) {
  struct stat st {};
  if (lstat(path, &st) != 0) return PathKind::Missing;
  return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::Other;
}

// Works only within one file system, so the new file has to be made on the destination's.
bool ReplaceFile(const char* from, const char* to) { return SystemCalls().rename(from, to) == 0; }
bool RemoveFile(const char* path) { return SystemCalls().unlink(path) == 0; }

bool CanCreateFileIn(const char* folder) {
  std::string probe = folder;
  if (probe.empty() || probe.back() != '/') probe += '/';
  probe += ".lodrin-probe-XXXXXX";
  // mkostemp replaces the X's in the string itself, which gives unlink the real name below.
  const UniqueFd fd(mkostemp(probe.data(), O_CLOEXEC));
  if (!fd) return false;
  unlink(probe.c_str());
  return true;
}

bool CreatePrivateFolders(const char* path) {
  const std::string full = path;
  // Each folder from the top down; "a//b" and a trailing "/" give empty steps, skipped.
  for (std::size_t end = full.find('/', 1);; end = full.find('/', end + 1)) {
    // "/a/b" makes "/a", then "/a/b"; the search starts at 1 so that the root is not a step.
    const std::string step = full.substr(0, end);
    // EEXIST passes even when the thing there is a file; the next mkdir or the final check then
    // fails with ENOTDIR.
    if (!step.empty() && step.back() != '/' && mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (end == std::string::npos) break;
  }
  struct stat st {};
  if (stat(full.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}
