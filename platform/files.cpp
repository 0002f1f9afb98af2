#include "platform/files.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/wide_text.h"

namespace {

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

struct Enumeration {
  std::unique_ptr<DIR, DirCloser> dir;
  std::string folder;   // with its trailing "/"
  std::string pattern;  // the last component of the search pattern
};

std::mutex findLock;
std::map<std::uintptr_t, std::unique_ptr<Enumeration>> enumerations;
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
    if (wide.size() >= MAX_PATH) continue;  // cannot be reported whole
    struct stat st {};
    const std::string full = e.folder + name;
    const bool isFolder = stat(full.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    data->dwFileAttributes = isFolder ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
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
  if (!e->dir || !NextMatch(*e, data)) return INVALID_HANDLE_VALUE;
  std::lock_guard lock(findLock);
  const std::uintptr_t id = nextFindId++;
  enumerations.emplace(id, std::move(e));
  return reinterpret_cast<HANDLE>(id);
}

BOOL FindNextFileW(HANDLE find, WIN32_FIND_DATAW* data) {
  std::lock_guard lock(findLock);
  const auto it = enumerations.find(reinterpret_cast<std::uintptr_t>(find));
  if (it == enumerations.end() || data == nullptr) return 0;
  if (NextMatch(*it->second, data)) return 1;
  enumerations.erase(it);
  return 0;
}

BOOL FindClose(HANDLE find) {
  std::lock_guard lock(findLock);
  return enumerations.erase(reinterpret_cast<std::uintptr_t>(find)) == 1 ? 1 : 0;
}

BOOL DeleteFileW(const WCHAR* path) {
  return path != nullptr && unlink(Narrow(path).c_str()) == 0 ? 1 : 0;
}

BOOL MoveFileW(const WCHAR* from, const WCHAR* to) {
  if (from == nullptr || to == nullptr) return 0;
  return std::rename(Narrow(from).c_str(), Narrow(to).c_str()) == 0 ? 1 : 0;
}
