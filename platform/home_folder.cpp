#include "platform/home_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

bool IsAbsoluteFolder(const char* path) {
  struct stat st {};
  return path != nullptr && path[0] == '/' && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The home of the passwd entry of the running user; empty when there is none.
std::string PasswdHome() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
  passwd entry{};
  passwd* found = nullptr;
  // A long entry needs a bigger buffer than the suggested one; a megabyte is plenty.
  while (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  return found != nullptr && found->pw_dir != nullptr ? found->pw_dir : "";
}

// $HOME or the passwd entry's home, when either is an absolute folder; empty when neither.
std::string UsableHome() {
  std::string home;
  if (const char* variable = std::getenv("HOME"); IsAbsoluteFolder(variable)) {
    home = variable;
  } else if (const std::string entry = PasswdHome(); IsAbsoluteFolder(entry.c_str())) {
    home = entry;
  }
  if (!home.empty() && home.back() != '/') home += '/';
  return home;
}

}  // namespace

std::string HomeFolder() {
  const std::string home = UsableHome();
  return home.empty() ? "/" : home;
}

namespace {

// An XDG base folder: the variable when it is absolute (the XDG base directories ignore a
// relative one), else the home + `underHome`; empty without a home, never one under "/".
std::string BaseFolder(const char* variableName, const char* underHome) {
  std::string folder;
  if (const char* variable = std::getenv(variableName); variable && variable[0] == '/') {
    folder = variable;
  } else if (const std::string home = UsableHome(); !home.empty()) {
    folder = home + underHome;
  } else {
    return "";
  }
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

std::string UserDataFolder() { return BaseFolder("XDG_DATA_HOME", ".local/share"); }

std::string UserConfigFolder() { return BaseFolder("XDG_CONFIG_HOME", ".config"); }
