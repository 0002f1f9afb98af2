// Finding and raising a running copy through its main dialog's class.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "platform/dialog/resources.h"
#include "platform/dialog/window_class.h"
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
