// Handing an exported file to another app: the portal's OpenURI.OpenFile with the file's
// descriptor and the app chooser, else xdg-open on the file, else what both answered.
#include "platform/dbus/file_hand_over.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <string>

#include "support/open_uri_stand_in.h"
#include "support/opener_stand_in.h"
#include "support/private_bus.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

std::string LinkOf(int fd) {
  char target[4096] = {};
  const ssize_t n =
      readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

class FileHandOverTest : public testing::Test {
 protected:
  TempDir dir;
  // Shell and option characters: the path must reach the opener as one argument, untouched.
  const std::string file = dir.File("walk $(id); -x 'one'.gpx");
  void SetUp() override { WriteFile(file, "<gpx/>"); }
};

TEST_F(FileHandOverTest, ThePortalGetsTheFilesDescriptorAndOffersTheAppChooser) {
  PrivateBus session;
  const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", session.address());
  OpenUriStandIn portal(session.address());
  const OpenerStandIn opener(0);
  std::string why;
  ASSERT_EQ(HandOverFile(file.c_str(), &why), HandOver::Portal) << why;
  ASSERT_TRUE(portal.WaitForCalls(1));
  struct stat handed {
  }, exported{};
  ASSERT_EQ(fstat(portal.File(0), &handed), 0);
  ASSERT_EQ(stat(file.c_str(), &exported), 0);
  EXPECT_EQ(handed.st_dev, exported.st_dev);
  EXPECT_EQ(handed.st_ino, exported.st_ino);
  EXPECT_EQ(LinkOf(portal.File(0)), file);
  EXPECT_EQ(portal.Ask(0), 1);
  EXPECT_EQ(portal.Window(0), "");
  EXPECT_EQ(opener.Arguments(), "") << "no opener once the portal took the file";
  // The portal closes the app chooser when the caller leaves: the caller stays until the
  // portal's answer.
  EXPECT_FALSE(portal.CallerGone(0));
  SendPortalResponse(session.address(), portal.Request(0));
  EXPECT_TRUE(portal.WaitForCallerGone(0));
}

TEST_F(FileHandOverTest, WithoutThePortalXdgOpenElseWhatBothSaid) {
  enum class Portal { NoBus, NotOnTheBus, Refuses };
  const struct {
    const char* name;
    Portal portal;
    int opener;  // the opener's status; -1 for none on PATH
    HandOver expected;
    const char* told;  // in what the failure says
  } cases[] = {
      {"no session bus", Portal::NoBus, 0, HandOver::Opener, nullptr},
      {"no portal on the bus", Portal::NotOnTheBus, 0, HandOver::Opener, nullptr},
      {"the portal refuses", Portal::Refuses, 0, HandOver::Opener, nullptr},
      {"the opener fails", Portal::NotOnTheBus, 3, HandOver::Failed,
       "xdg-open ended with status 3"},
      {"no opener", Portal::NoBus, -1, HandOver::Failed, "cannot start xdg-open"},
      {"the portal refuses, no opener", Portal::Refuses, -1, HandOver::Failed, "no app chooser"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<PrivateBus> session;
    std::unique_ptr<OpenUriStandIn> portal;
    std::string address = "unix:path=/dev/null/no-bus";
    if (c.portal != Portal::NoBus) {
      session.emplace();
      address = session->address();
    }
    const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", address);
    if (c.portal == Portal::Refuses) {
      portal = std::make_unique<OpenUriStandIn>(address, StandInAnswer::Refuse);
    }
    const OpenerStandIn opener(c.opener);
    std::string why;
    EXPECT_EQ(HandOverFile(file.c_str(), &why), c.expected) << why;
    if (c.opener >= 0) {
      EXPECT_EQ(opener.Arguments(), "1\n" + file + "\n");
    }
    if (c.told != nullptr) {
      EXPECT_NE(why.find(c.told), std::string::npos) << why;
      EXPECT_EQ(why.rfind("the desktop portal: ", 0), 0u) << why;
    }
  }
}

// The opener starts as a new program does: the program ignores SIGXFSZ for itself and may
// block signals in its threads, which a program started from it must not inherit.
TEST_F(FileHandOverTest, TheOpenerStartsWithNoSignalIgnoredOrBlocked) {
  const OpenerStandIn opener(0);
  const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus");
  struct sigaction ignore {
  }, before{};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &before);
  sigset_t blocked, mask;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &blocked, &mask);
  std::string why;
  const HandOver result = HandOverFile(file.c_str(), &why);
  pthread_sigmask(SIG_SETMASK, &mask, nullptr);
  sigaction(SIGXFSZ, &before, nullptr);
  ASSERT_EQ(result, HandOver::Opener) << why;
  // The standard signals, 1 to 31; the C library keeps the two above them for itself.
  const std::string signals = opener.Signals();
  const auto bits = [&](const std::string& key) {
    const std::size_t at = signals.find(key + ": ");
    return at == std::string::npos
               ? ~0ULL
               : std::stoull(signals.substr(at + key.size() + 2, 16), nullptr, 16);
  };
  EXPECT_EQ(bits("SigIgn") & 0x7FFFFFFFULL, 0U) << signals;
  EXPECT_EQ(bits("SigBlk") & 0x7FFFFFFFULL, 0U) << signals;
}

// A relative path that begins with "-" reaches the opener as a path, not as an option.
TEST_F(FileHandOverTest, ARelativePathIsNoOption) {
  const OpenerStandIn opener(0);
  const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus");
  char before[4096] = {};
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(dir.path().c_str()), 0);
  const std::string relative = file.substr(file.rfind('/') + 1);
  ASSERT_EQ(relative.front(), 'w');
  const std::string option = "-" + relative;
  WriteFile(option, "<gpx/>");
  std::string why;
  const HandOver result = HandOverFile(option.c_str(), &why);
  ASSERT_EQ(chdir(before), 0);
  EXPECT_EQ(result, HandOver::Opener) << why;
  EXPECT_EQ(opener.Arguments(), "1\n./" + option + "\n");
}

}  // namespace
