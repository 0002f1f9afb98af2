/*
 * Loads and saves two user settings as short key=value text. ReadSettings collects the bytes and
 * ParseSettings judges them as a whole, so one bad line rejects the file and no half-filled result
 * gets out. WriteSettings goes the other way: missing folders, a temporary file with
 * FormatSettings' text, then the rename. Failures come back as a sentence in `why`, mostly built
 * by Because from errno.
 */
#include "platform/settings_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/file_calls.h"
#include "platform/files.h"
#include "platform/home_folder.h"
#include "platform/unique_fd.h"

namespace {

// Far more than the file ever holds; anything bigger is not ours.
constexpr std::size_t kLargestFile = 4096;
// The longest interval anybody could mean, so that the seconds fit an int in milliseconds.
constexpr int kLongestInterval = 24 * 60 * 60;

// Reads errno when called, so it has to come before anything that may change errno.
std::string Because(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Keeps the trailing slash, which MakeFolders needs: "/a/b/settings" gives "/a/b/". Without a
// slash, npos + 1 wraps to 0 and the folder is empty.
std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

std::optional<int> Number(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be the number: "10s" stops early, and an empty or overflowing one sets
  // error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The folder and any missing folder above it, each 0700 as the XDG base folders are.
bool MakeFolders(const std::string& folder, std::string* why) {
  // Each slash ends one folder to make: "/a/b/" makes "/a", then "/a/b". The search starts at 1 to
  // skip the root.
  for (std::size_t slash = folder.find('/', 1); slash != std::string::npos;
       slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      *why = Because(("cannot make " + part).c_str());
      return false;
    }
  }
  return true;
}

}  // namespace

std::string SettingsPath() {
  const std::string config = UserConfigFolder();
  // Nothing is put between the two parts, so the folder has to end in a slash.
  return config.empty() ? "" : config + "lodrin/settings";
}

std::string FormatSettings(const RememberedSettings& settings) {
  return "# Lodrin's settings, rewritten whenever they change\nlog=" +
         std::string(settings.log ? "1" : "0") +
         "\ninterval=" + std::to_string(settings.intervalSeconds) + "\n";
}

std::optional<RememberedSettings> ParseSettings(const std::string& text) {
  // A file cut short ends without its line feed.
  if (text.empty() || text.back() != '\n' || text.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  RememberedSettings settings;
  bool haveLog = false, haveInterval = false;
  std::string_view rest(text);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // The text ends in a line feed, so end is never npos here.
    rest.remove_prefix(end + 1);
    if (line.empty() || line[0] == '#') continue;
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, equals);
    const std::optional<int> value = Number(line.substr(equals + 1));
    if (!value) return std::nullopt;
    // The have flags turn a repeated key into damage; an interval of 86400 passes, 86401 does not.
    if (key == "log" && (*value == 0 || *value == 1) && !haveLog) {
      settings.log = *value == 1;
      haveLog = true;
    } else if (key == "interval" && *value > 0 && *value <= kLongestInterval && !haveInterval) {
      settings.intervalSeconds = *value;
      haveInterval = true;
    } else {
      return std::nullopt;
    }
  }
  // Both keys are required, so a default never stands in for a missing one.
  if (!haveLog || !haveInterval) return std::nullopt;
  return settings;
}

std::optional<RememberedSettings> ReadSettings(const std::string& path, std::string* why) {
  why->clear();
  // O_NONBLOCK keeps a FIFO under this name from blocking the open; fstat then refuses it.
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!fd) {
    if (errno != ENOENT) *why = Because("cannot open it");
    return std::nullopt;
  }
  struct stat st {};
  if (fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *why = "it is not a file";
    return std::nullopt;
  }
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t got = read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *why = Because("cannot read it");
      return std::nullopt;
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    // Stops a huge file early: at most 4096 + 1024 bytes are ever held.
    if (text.size() > kLargestFile) break;
  }
  std::optional<RememberedSettings> settings =
      text.size() > kLargestFile ? std::nullopt : ParseSettings(text);
  if (!settings) *why = "it is damaged";
  return settings;
}

bool WriteSettings(const std::string& path, const RememberedSettings& settings, std::string* why) {
  const std::string folder = FolderOf(path);
  if (!MakeFolders(folder, why)) return false;
  // mkostemp overwrites the X's in place, so this string becomes the real name for rename and
  // unlink.
  std::string temporary = path + ".XXXXXX";
  // mkstemp makes it 0600 and a name of this write's own.
  UniqueFd fd(mkostemp(temporary.data(), O_CLOEXEC));
  if (!fd) {
    *why = Because(("cannot write in " + folder).c_str());
    return false;
  }
  // Through the file layer's calls, so that the syncs are the ones the tests see made.
  const std::string text = FormatSettings(settings);
  // Synced before the rename, or a crash could leave the new name on unwritten contents.
  const bool written = WriteAll(fd.get(), text.data(), text.size()) && SyncFile(fd.get());
  if (!written) *why = Because("cannot write the new settings");
  fd.Reset();
  if (written && SystemCalls().rename(temporary.c_str(), path.c_str()) != 0) {
    *why = Because(("cannot put the new settings in place of " + path).c_str());
  } else if (written) {
    // The rename itself is durable once the folder is synced.
    SyncFolderOf(path.c_str());
    return true;
  }
  unlink(temporary.c_str());
  return false;
}
