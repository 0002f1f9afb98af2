// Checks of permissions that root would pass by: they run in a forked child that, under root
// (as CI runs), drops to the user nobody first. A folder that the child works in is given to
// nobody beforehand, so that only the modes the test sets stand in its way.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

// Hands the folder and everything in it to nobody when running as root; nothing otherwise.
inline bool GiveToUnprivileged(const std::string& folder) {
  if (geteuid() != 0) return true;
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return false;
  bool given = chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) == 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    given = lchown(entry.path().c_str(), nobody->pw_uid, nobody->pw_gid) == 0 && given;
  }
  return given;
}

// Runs body in a child without privileges (as nobody when this is root); whether it returned
// true there.
inline bool AsUnprivileged(const std::function<bool()>& body) {
  const pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    if (geteuid() == 0) {
      const passwd* nobody = getpwnam("nobody");
      if (nobody == nullptr || setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 ||
          setuid(nobody->pw_uid) != 0) {
        _exit(3);
      }
    }
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
