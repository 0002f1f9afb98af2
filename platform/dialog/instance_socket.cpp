/*
 * Lets one running copy be found and asked to raise its window over a Unix socket named after the
 * window class. The listening copy binds the socket and serves it on a thread of its own, which
 * polls the listener, a stop pipe and the waiting requests, and passes a raise on to the dialog.
 * The asking copy connects to the same path, sends one line and waits for the answer. Both sides
 * check that the peer belongs to the same user, and both derive the path through
 * InstanceSocketPath.
 */
#include "platform/dialog/instance_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dialog/instance_requests.h"
#include "platform/dialog/model.h"
#include "platform/kernel.h"
#include "platform/unique_fd.h"
#include "platform/wide_text.h"

namespace {

constexpr int kAnswerTimeoutMs = 2000;

// Only a folder that is ours and that nobody else can write keeps another user from putting
// a socket of theirs in our place.
bool PrivateFolder(const std::string& path) {
  struct stat st {};
  // lstat does not follow a symbolic link, so a link to a folder fails the S_ISDIR test.
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
         (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

std::optional<std::string> RuntimeFolder() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  if (xdg && xdg[0] == '/' && PrivateFolder(xdg)) return std::string(xdg);
  const std::string fallback = "/tmp/lodrin-" + std::to_string(getuid());
  // The result is not needed: the folder may exist from an earlier run, and PrivateFolder decides
  // either way whether it can be used.
  mkdir(fallback.c_str(), 0700);
  if (PrivateFolder(fallback)) return fallback;
  return std::nullopt;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // The terminator needs a place too, so a path exactly as long as sun_path is refused; the copy
  // below then takes size + 1 bytes.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

bool SameUser(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  // The kernel supplies these credentials, so they do not depend on anything the peer sends.
  return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

// A connection to the copy listening at path, checked to be ours; -1 if none.
int Connect(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return -1;
  if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  // release hands the open descriptor to the caller, who must close it.
  return SameUser(fd.get()) ? fd.release() : -1;
}

// Reads the answer line of at most a few bytes, waiting no longer than the timeout for each.
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  while (line.size() < InstanceRequests::kMaxLine) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, kAnswerTimeoutMs) <= 0) break;
    if (read(fd, &c, 1) != 1 || c == '\n') break;
    line += c;
  }
  // c is a newline only if the line was completed. A timeout, an early end or 16 bytes without a
  // newline all give an empty string, which never equals "ok".
  return c == '\n' ? line : std::string();
}

int BindListener(const std::string& path) {
  sockaddr_un address;
  if (!FillAddress(path, address)) return -1;
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (fd.get() < 0) return -1;
  auto bindIt = [&] {
    return bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  };
  if (!bindIt()) {
    // A socket file blocks bind even when nobody listens on it any more, so this error alone does
    // not show that a copy is running. Connecting tells the two cases apart.
    if (errno != EADDRINUSE) return -1;
    const UniqueFd live(Connect(path));
    if (live.get() >= 0) return -1;  // another copy answers there: leave it be
    unlink(path.c_str());            // left by a copy that ended without cleaning up
    if (!bindIt()) return -1;
  }
  return listen(fd.get(), 8) == 0 ? fd.release() : -1;
}

}  // namespace

std::unique_ptr<InstanceListener> InstanceListener::Start(const std::string& path, HWND dialog) {
  const int fd = BindListener(path);
  if (fd < 0) return nullptr;
  // The constructor is private, so std::make_unique could not call it.
  return std::unique_ptr<InstanceListener>(new InstanceListener(fd, path, dialog));
}

InstanceListener::InstanceListener(int listenFd, std::string path, HWND dialog)
    : listenFd_(listenFd), path_(std::move(path)), dialog_(dialog) {
  struct stat st {};
  // Remembered so that the destructor can tell this socket file from a later one at the same path.
  if (stat(path_.c_str(), &st) == 0) inode_ = st.st_ino;
  // Started last, when the members that Serve uses are set. Without a stop pipe no thread is
  // started, as the destructor could not wake it to end.
  if (pipe2(stopPipe_, O_CLOEXEC) == 0) thread_ = std::thread([this] { Serve(); });
}

InstanceListener::~InstanceListener() {
  if (thread_.joinable()) {
    const char stop = 's';
    (void)!write(stopPipe_[1], &stop, 1);
    // The thread polls the pipe and the listening socket, so it must have ended before they are
    // closed.
    thread_.join();
  }
  for (int fd : stopPipe_) {
    if (fd >= 0) close(fd);
  }
  close(listenFd_);
  // Unlink only our own socket file, not one a later copy has put in its place.
  struct stat st {};
  if (stat(path_.c_str(), &st) == 0 && st.st_ino == inode_) unlink(path_.c_str());
}

void InstanceListener::Serve() {
  NameCurrentThread("instance");
  InstanceRequests requests;
  std::vector<pollfd> fds;
  for (;;) {
    // The order is fixed: 0 is the listener, 1 the stop pipe, and the waiting requests follow from
    // 2, which is why Serve below is given fds.data() + 2.
    fds = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    requests.AppendPollFds(fds);
    // With no request waiting this is -1, and the poll sleeps until a connection or the stop byte
    // comes.
    const int timeout = requests.PollTimeoutMs(InstanceRequests::Clock::now());
    if (poll(fds.data(), fds.size(), timeout) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (fds[1].revents & POLLIN) return;
    requests.Serve(fds.data() + 2, InstanceRequests::Clock::now(),
                   [this] { DeliverRaise(dialog_); });
    // Accepted only after the requests have been served: Add appends a request that has no poll
    // entry and may drop the oldest, which would break the pairing by position.
    if (fds[0].revents & POLLIN) Accept(requests);
  }
}

void InstanceListener::Accept(InstanceRequests& requests) {
  // Non-blocking, so that a read with nothing to fetch returns at once instead of holding up the
  // other connections.
  UniqueFd connection(accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
  // Another user's request is ignored.
  if (connection && SameUser(connection.get())) {
    requests.Add(std::move(connection), InstanceRequests::Clock::now());
  }
}

std::optional<std::string> InstanceSocketPath(const std::u16string& className) {
  if (className.empty()) return std::nullopt;
  const std::optional<std::string> folder = RuntimeFolder();
  if (!folder) return std::nullopt;
  std::string name;
  // Works on UTF-8 bytes, so a letter of two bytes becomes two underscores. A slash is replaced as
  // well, which keeps the name a single file in the folder: "Main/View" gives "Main_View.socket".
  for (char c : Utf16ToUtf8(className)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_';
    name += plain ? c : '_';
  }
  const std::string path = *folder + "/" + name + ".socket";
  // Filled only to test that the path fits; the address itself is not used.
  sockaddr_un address;
  if (!FillAddress(path, address)) return std::nullopt;
  return path;
}

std::unique_ptr<InstanceListener> ListenForClass(const std::u16string& className, HWND dialog) {
  {
    // The model access ends with this block, before the folder and socket work begins.
    ModelAccess access;
    bool registered = false;
    for (const RegisteredClass& c : access.state().classes) registered |= c.name == className;
    if (!registered) return nullptr;
  }
  const std::optional<std::string> path = InstanceSocketPath(className);
  return path ? InstanceListener::Start(*path, dialog) : nullptr;
}

// Connects and sends nothing; the listener sees the connection end without a line and drops it.
bool InstanceAnswers(const std::string& path) { return UniqueFd(Connect(path)).get() >= 0; }

bool RequestRaise(const std::string& path) {
  const UniqueFd fd(Connect(path));
  if (fd.get() < 0) return false;
  // A request sent only in part counts as failed, since the listener needs the whole line.
  if (send(fd.get(), "raise\n", 6, MSG_NOSIGNAL) != 6) return false;
  return ReadLine(fd.get()) == "ok";
}
