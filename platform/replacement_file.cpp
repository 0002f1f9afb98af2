#include "platform/replacement_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/file_calls.h"
#include "platform/files.h"

namespace {

constexpr char kNameLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t kSuffixLength = 6;
constexpr int kAttempts = 100;

// The target's folder (with its "/", empty for the current one) and its name.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
  const std::size_t slash = path.rfind('/');
  folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  name = slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FreshSuffix() {
  unsigned char bytes[kSuffixLength] = {};
  if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
    // No randomness to be had: the exclusive create still keeps every name its own.
    static std::atomic<unsigned> counter{0};
    const unsigned seed =
        static_cast<unsigned>(getpid()) * 2654435761u + (counter.fetch_add(1) + 1) * 40503u;
    for (std::size_t i = 0; i < sizeof bytes; ++i)
      bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
  }
  std::string suffix;
  for (unsigned char b : bytes) suffix += kNameLetters[b % (sizeof kNameLetters - 1)];
  return suffix;
}

// ".NAME.XXXXXX": hidden, and named after the file it replaces.
std::string FreshPath(const std::string& folder, const std::string& name) {
  return folder + "." + name + "." + FreshSuffix();
}

bool IsStaleName(const char* entry, const std::string& name) {
  const std::size_t length = std::strlen(entry);
  if (length != name.size() + 2 + kSuffixLength || entry[0] != '.' ||
      std::strncmp(entry + 1, name.c_str(), name.size()) != 0 || entry[name.size() + 1] != '.') {
    return false;
  }
  const char* suffix = entry + name.size() + 2;
  for (std::size_t i = 0; i < kSuffixLength; ++i) {
    if (std::strchr(kNameLetters, suffix[i]) == nullptr || suffix[i] == '\0') return false;
  }
  return true;
}

bool HoldExclusively(int fd) { return flock(fd, LOCK_EX | LOCK_NB) == 0; }

// The file system has no unnamed files.
bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOSYS;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// A named file is seen by a cleaner from its creation on, before its lock can be taken: a
// cleaner that came between holds or has removed it. Once the lock is ours, no cleaner can
// take it any more, so the file is ours when its name still leads to it.
bool HoldNamedFile(int fd, const char* path) {
  struct stat held {
  }, named{};
  return HoldExclusively(fd) && fstat(fd, &held) == 0 && lstat(path, &named) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

}  // namespace

ReplacementFile::ReplacementFile(const char* target) : target_(target) {
  SplitPath(target_, folder_, name_);
  fd_ = CreateUnnamedFileIn(folder_.empty() ? "." : folder_.c_str());
  if (fd_) {
    // Locked before it has a name, so that a cleaner of stale files leaves it alone.
    HoldExclusively(fd_.get());
  } else if (NoUnnamedFiles(errno)) {
    CreateNamed();
  }
}

void ReplacementFile::CreateNamed() {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    path_ = FreshPath(folder_, name_);
    fd_ = CreateNewFile(path_.c_str());
    if (!fd_) {
      if (errno != EEXIST) break;
      continue;
    }
    if (HoldNamedFile(fd_.get(), path_.c_str())) return;
    // The cleaner that took it removes it; another name is tried.
    fd_.Reset();
  }
  fd_.Reset();
  path_.clear();
}

ReplacementFile::~ReplacementFile() {
  if (!path_.empty()) RemoveFile(path_.c_str());
}

std::string ReplacementFile::Description() const {
  // The folder as users write it, without the separator that ends it here.
  std::string folder = folder_.empty() ? std::string(".") : folder_;
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (!fd_) return "a temporary file in " + folder;
  if (!path_.empty()) return "the temporary file " + path_;
  return "the unnamed temporary file in " + folder;
}

bool ReplacementFile::Replace() {
  if (!fd_) {
    errno = EBADF;
    return false;
  }
  if (path_.empty()) {
    // An unnamed file gets a name of its own for the moment before the rename.
    for (int attempt = 0; attempt < kAttempts && path_.empty(); ++attempt) {
      std::string path = FreshPath(folder_, name_);
      if (LinkUnnamedFile(fd_.get(), path.c_str())) {
        path_ = std::move(path);
      } else if (errno != EEXIST) {
        return false;
      }
    }
    if (path_.empty()) return false;
  }
  if (!ReplaceFile(path_.c_str(), target_.c_str())) return false;
  path_.clear();
  fd_.Reset();
  return true;
}

void RemoveStaleReplacements(const char* target) {
  std::string folder, name;
  SplitPath(target, folder, name);
  const std::unique_ptr<DIR, DirCloser> dir(opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return;
  const int dirFd = dirfd(dir.get());
  while (const dirent* entry = readdir(dir.get())) {
    if (!IsStaleName(entry->d_name, name)) continue;
    // O_NOFOLLOW: a link of that name is never followed, and is left where it is.
    const UniqueFd file(SystemCalls().openat(dirFd, entry->d_name,
                                             O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0));
    struct stat held {
    }, named{};
    if (!file || fstat(file.get(), &held) != 0 || !S_ISREG(held.st_mode)) continue;
    // A live operation holds its file's lock; a killed one's lock died with it.
    if (!HoldExclusively(file.get())) continue;
    if (fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      SystemCalls().unlinkat(dirFd, entry->d_name, 0);
    }
  }
}
