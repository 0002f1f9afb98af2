// Finding and raising a running copy through its main dialog's class.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dialog/instance_requests.h"
#include "platform/dialog/instance_socket.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/window_class.h"
#include "platform/unique_fd.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"
#include "support/runtime_dir.h"

namespace {

void RegisterMainClass() {
  WNDCLASSW c{};
  GetClassInfoW(nullptr, u"Dialog", &c);
  c.hInstance = GetModuleHandleW(nullptr);
  c.hIcon = LoadIconW(c.hInstance, MAKEINTRESOURCEW(IDI_PROGRAM));
  c.lpszClassName = u"LodrinClass";
  RegisterClassW(&c);  // 0 when an earlier test of this process registered it
}

class SingleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    RegisterMainClass();
  }
  std::string SocketPath() const { return runtime_.File("LodrinClass.socket"); }

  ScopedRuntimeDir runtime_;
};

TEST_F(SingleInstanceTest, FoundAndRaisedOnlyWhileTheMainDialogLives) {
  EXPECT_EQ(FindWindowW(u"LodrinClass", nullptr), nullptr);
  RunTemplate(IDD_MAIN, [](HWND) {
    const HWND running = FindWindowW(u"LodrinClass", nullptr);
    ASSERT_NE(running, nullptr);
    EXPECT_EQ(FindWindowW(u"OtherClass", nullptr), nullptr);
    const auto flagged = reinterpret_cast<HWND>(reinterpret_cast<std::uintptr_t>(running) | 1);
    EXPECT_TRUE(SetForegroundWindow(flagged));
    EXPECT_EQ(RaiseRequestCount(), 1);
  });
  EXPECT_EQ(FindWindowW(u"LodrinClass", nullptr), nullptr);
  EXPECT_FALSE(std::filesystem::exists(SocketPath()));
  // Templates without a class do not listen.
  RunTemplate(IDD_SET_COORDINATE,
              [](HWND) { EXPECT_EQ(FindWindowW(u"LodrinClass", nullptr), nullptr); });
}

TEST_F(SingleInstanceTest, SocketLeftByACrashedCopyDoesNotBlockANewStart) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, SocketPath().c_str());
  const int dead = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_EQ(bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(dead);
  ASSERT_TRUE(std::filesystem::exists(SocketPath()));
  EXPECT_EQ(FindWindowW(u"LodrinClass", nullptr), nullptr);
  RunTemplate(IDD_MAIN, [](HWND) { EXPECT_NE(FindWindowW(u"LodrinClass", nullptr), nullptr); });
}

// A connection to the listener, as another copy of the same user makes one; sends that the
// listener does not read fail after a bound rather than hang the test.
UniqueFd ConnectTo(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, path.c_str());
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const timeval bound{20, 0};
  setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &bound, sizeof bound);
  if (connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return {};
  return fd;
}

// What the listener sends before it closes the connection; "(open)" if it keeps it open
// past the bound.
std::string AnswerOf(int fd) {
  std::string answer;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 20000) != 1) return "(open)";
    char buffer[64];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return answer;  // closed, or reset with our bytes unread
    answer.append(buffer, static_cast<std::size_t>(n));
  }
}

struct BadRequest {
  const char* name;
  std::string bytes;
};

// Messages that are not a raise request are dropped unanswered, whatever their bytes or
// length, and the listener goes on answering; one that stops before its end holds up no one.
TEST_F(SingleInstanceTest, MalformedRequestsAreIgnored) {
  const BadRequest requests[] = {
      {"garbage", "\x01\x7f\xff\xfe\x80 junk\n"},
      {"empty line", "\n"},
      {"raise and more", "raise now\n"},
      {"raise in other case", "RAISE\n"},
      {"NUL inside", std::string("rai\0se\n", 7)},
      {"overlong", std::string(100000, 'r') + "\n"},
      {"long before raise", std::string(64, ' ') + "raise\n"},
      {"raise repeated", "raiseraiseraiseraiseraise\n"},
      {"without its end", "raise"},
      {"nothing", ""},
  };
  RunTemplate(IDD_MAIN, [&](HWND) {
    for (const BadRequest& r : requests) {
      SCOPED_TRACE(r.name);
      const UniqueFd fd = ConnectTo(SocketPath());
      ASSERT_TRUE(fd);
      // The listener may close the connection before all of an overlong message is sent.
      (void)!send(fd.get(), r.bytes.data(), r.bytes.size(), MSG_NOSIGNAL);
      shutdown(fd.get(), SHUT_WR);
      EXPECT_EQ(AnswerOf(fd.get()), "");
    }
    EXPECT_EQ(RaiseRequestCount(), 0);

    // Two that stay open: one stopped before its end, one that never says a word.
    const UniqueFd unended = ConnectTo(SocketPath());
    const UniqueFd silent = ConnectTo(SocketPath());
    ASSERT_TRUE(unended && silent);
    ASSERT_EQ(send(unended.get(), "rai", 3, MSG_NOSIGNAL), 3);
    EXPECT_TRUE(RequestRaise(SocketPath()));
    EXPECT_EQ(RaiseRequestCount(), 1);
    EXPECT_NE(FindWindowW(u"LodrinClass", nullptr), nullptr);
  });
}

// Connections that never speak, more than the listener keeps waiting, lock out no request:
// the ones that have waited longest make room.
TEST_F(SingleInstanceTest, SilentConnectionsLockNoRequestOut) {
  RunTemplate(IDD_MAIN, [&](HWND) {
    std::vector<UniqueFd> silent;
    for (std::size_t i = 0; i < 3 * InstanceRequests::kMaxWaiting; ++i) {
      silent.push_back(ConnectTo(SocketPath()));
      ASSERT_TRUE(silent.back());
    }
    EXPECT_TRUE(RequestRaise(SocketPath()));
    EXPECT_EQ(RaiseRequestCount(), 1);
    EXPECT_EQ(AnswerOf(silent.front().get()), "") << "the first made room and was closed";
  });
}

struct PeerCase {
  const char* name;
  bool otherUser;
  int childExit;  // 1: answered "ok", 0: the connection was closed unanswered
  int raises;
};

void PrintTo(const PeerCase& c, std::ostream* os) { *os << c.name; }

class PeerTest : public SingleInstanceTest, public ::testing::WithParamInterface<PeerCase> {};

// Another process sends "raise" itself; only a peer of the same user is answered.
TEST_P(PeerTest, RaiseFromAnotherProcess) {
  const PeerCase& c = GetParam();
  if (c.otherUser && getuid() != 0) GTEST_SKIP() << "needs root to become another user";
  // Let the other user reach the socket; the checks still see a folder nobody else can write.
  chmod(runtime_.path().c_str(), 0711);
  RunTemplate(IDD_MAIN, [&](HWND) {
    chmod(SocketPath().c_str(), 0777);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, SocketPath().c_str());
    const pid_t child = fork();
    if (child == 0) {
      if (c.otherUser && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(2);
      // A refused peer may find the connection closed before it has written.
      if (send(fd, "raise\n", 6, MSG_NOSIGNAL) != 6) _exit(0);
      char answer[3] = {};
      _exit(read(fd, answer, 3) == 3 && std::memcmp(answer, "ok\n", 3) == 0 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), c.childExit);
    EXPECT_EQ(RaiseRequestCount(), c.raises);
  });
}

const PeerCase kPeers[] = {
    {"SameUser", false, 1, 1},
    {"OtherUserIsIgnored", true, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Peers, PeerTest, ::testing::ValuesIn(kPeers),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
