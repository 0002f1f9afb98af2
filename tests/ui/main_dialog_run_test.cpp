// What the main dialog does around a run: the settings it brings back and keeps, the question
// before a slip ends a logging run, the run's figures (or "Not logging") on the page, and the
// reason of a failed Start in a box. Headless, on the virtual clock.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/gps/gps_api.h"
#include "platform/gps/receiver.h"
#include "platform/settings_file.h"
#include "resources/resource_ids.h"
#include "support/loopback_port.h"
#include "support/main_dialog_fixture.h"
#include "support/private_bus.h"
#include "support/scoped_env.h"
#include "ui/main_dialog.h"

namespace {

constexpr char16_t kQuestion[] = u"Logging is on. Stop logging and quit?";

// Builds on MainDialogFixture, whose script feeds the worker its fixes. The helpers here read the
// dialog and the message box log, or set the answer the next boxes get.
class MainDialogRunTest : public MainDialogFixture {
 protected:
  std::string SettingsFile() const { return SettingsPath(); }
  static bool LogTicked(HWND d) {
    return SendDlgItemMessageW(d, IDC_LOG, BM_GETCHECK, 0, 0) == BST_CHECKED;
  }
  // Counts over the whole message box log, so the number keeps rising within a test until
  // ResetHeadless. Callers compare it with a running total. Each question found is also checked to
  // offer Yes and No.
  static int Questions() {
    int asked = 0;
    for (const MessageBoxRecord& box : MessageBoxLog()) {
      if (box.text == kQuestion) {
        EXPECT_EQ(box.type, MB_YESNO);
        ++asked;
      }
    }
    return asked;
  }
  // The responder stays installed for later boxes too, until it is replaced or reset. It outlives
  // this call, hence the capture by value.
  static void Answer(int answer) {
    SetMessageBoxResponder(
        [answer](HWND, const std::u16string&, const std::u16string&, UINT) { return answer; });
  }
  // Until the worker has polled `more` times more.
  void Polls(int more) { ASSERT_TRUE(script->WaitForPolls(script->Polls() + more)); }
};

TEST_F(MainDialogRunTest, FirstLaunchHasTheDefaultsAndKeepsTheUsersChoice) {
  // ASSERT, because a settings file already present would make the checks for the defaults
  // meaningless.
  ASSERT_FALSE(std::filesystem::exists(SettingsFile()));
  WithMainDialog([&](HWND d) {
    EXPECT_FALSE(LogTicked(d));
    EXPECT_EQ(ReadControl(d, IDC_INTERVAL)->currentSelection, 0);
    EXPECT_FALSE(std::filesystem::exists(SettingsFile())) << "nothing written until a change";
    ClickButton(d, IDC_LOG);
    ChooseComboItem(d, IDC_INTERVAL, 5);  // "10 sec"
  });
  // The file keeps the interval in seconds and not the row of the list: row 5 is "10 sec" and is
  // stored as 10. The next launch has to turn 10 back into row 5.
  EXPECT_EQ(ReadFile(SettingsFile()), FormatSettings({true, 10}));
  WithMainDialog([&](HWND d) {
    EXPECT_TRUE(LogTicked(d));
    EXPECT_EQ(ReadControl(d, IDC_INTERVAL)->currentSelection, 5);
    // Changing just the tick must write the interval again unchanged, which the third launch
    // checks.
    ClickButton(d, IDC_LOG);
  });
  WithMainDialog([&](HWND d) {
    EXPECT_FALSE(LogTicked(d));
    EXPECT_EQ(ReadControl(d, IDC_INTERVAL)->currentSelection, 5);
  });
}

TEST_F(MainDialogRunTest, DamagedSettingsGiveTheDefaultsWithOneLineAndStay) {
  // The literal is split because a hex escape takes in all the hex digits that follow, and the E
  // would become part of \x7f. The length is given because the text contains a zero byte, at which
  // a plain C string would end: 1 + 3 + 3 = 7.
  const std::string binary(
      "\x7f"
      "ELF\x01\x00\xff",
      7);
  // The truncated text lacks its last newline, so its "interval=1" could as well be the beginning
  // of 10 and is refused. In the third case the line is whole, but 7 is not an interval of the
  // list.
  const struct {
    const char* name;
    std::string text;  // empty: a folder in the file's place
  } cases[] = {
      {"binary", binary},
      {"truncated", "log=1\ninterval=1"},
      {"no such interval", "log=1\ninterval=7\n"},
      {"a folder", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case leaves a file or a folder at this path, and remove_all clears either. The
    // parent has to be created here because no dialog has saved settings yet.
    std::filesystem::remove_all(SettingsFile());
    std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
    if (c.text.empty()) {
      std::filesystem::create_directory(SettingsFile());
    } else {
      WriteFile(SettingsFile(), c.text);
    }
    testing::internal::CaptureStderr();
    // The body just looks. A click would be a change by the user, and changes are what gets
    // written to the settings file.
    WithMainDialog([&](HWND d) {
      EXPECT_FALSE(LogTicked(d));
      EXPECT_EQ(ReadControl(d, IDC_INTERVAL)->currentSelection, 0);
    });
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.rfind("lodrin: the settings in " + SettingsFile() + " are not used, ", 0), 0u)
        << told;
    // One newline in the captured text means one line. Together with the prefix check this rules
    // out further messages before or after it.
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
    if (c.text.empty()) {
      EXPECT_TRUE(std::filesystem::is_directory(SettingsFile()));
    } else {
      EXPECT_EQ(ReadFile(SettingsFile()), c.text) << "the user's file is left as it was";
    }
  }
}

TEST_F(MainDialogRunTest, UnwritableSettingsAreToldOnceAndTheDialogGoesOn) {
  const std::string plain = dir.File("plain");
  WriteFile(plain, "mine");
  // Creating a folder below a regular file fails whatever the permissions are, so the test also
  // works as root, whom a read-only folder would not stop.
  ScopedEnv config("XDG_CONFIG_HOME", plain);  // a file where the folder would be
  testing::internal::CaptureStderr();
  WithMainDialog([&](HWND d) {
    // Three changes give three occasions to save. All of them fail, yet one line is expected.
    ClickButton(d, IDC_LOG);
    ClickButton(d, IDC_LOG);
    ChooseComboItem(d, IDC_INTERVAL, 3);
  });
  const std::string told = testing::internal::GetCapturedStderr();
  const std::string line = "lodrin: the settings cannot be kept in " + plain + "/lodrin/settings (";
  const std::size_t at = told.find(line);
  EXPECT_NE(at, std::string::npos) << told;
  // The search resumes one character past the first match, so a repeat would be found. If the
  // first search failed, at + 1 wraps round to 0 and this search finds nothing either.
  EXPECT_EQ(told.find(line, at + 1), std::string::npos) << "once: " << told;
  EXPECT_EQ(ReadFile(plain), "mine");
}

TEST_F(MainDialogRunTest, QuitOkAndCloseAskDuringALoggingRunAndNoKeepsItLogging) {
  // The script answers with this fix whenever its queue is empty, so the run lasts as long as the
  // test needs.
  script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25, 100.0f)});
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    ASSERT_TRUE(ClickButton(d, IDC_START));
    Polls(2);
    Answer(IDNO);
    const std::function<void()> slips[] = {
        [d] { PressMenuCommand(d, IDM_QUIT); },
        [d] { PressTitleOk(d); },
        [d] { RequestClose(d); },
    };
    int asked = 0;
    for (const auto& slip : slips) {
      slip();
      // The running total goes 1, 2, 3, so each way out must ask exactly once. Asking twice, or
      // leaving without a question, both fail.
      EXPECT_EQ(Questions(), ++asked);
      EXPECT_TRUE(state.workerThread.joinable()) << "No leaves the run as it was";
      EXPECT_TRUE(Enabled(d, IDC_STOP));
      // The size is taken after the No, so the growth must come from the run going on. Two polls
      // are awaited because the worker asks for a second fix once it is done with the first, and
      // by then a line has been written.
      const std::size_t logged = Log().size();
      Polls(2);
      EXPECT_GT(Log().size(), logged) << "the log keeps growing";
    }
    Answer(IDYES);
    PressMenuCommand(d, IDM_QUIT);
    // Three refused attempts and this one.
    EXPECT_EQ(Questions(), 4);
    EXPECT_FALSE(state.workerThread.joinable()) << "Yes stops the run";
  });
  const std::string log = Log();
  ASSERT_FALSE(log.empty());
  // Read after the dialog has ended: the last line must be complete, so the stop may not cut off a
  // record halfway.
  EXPECT_EQ(log.back(), '\n') << "the log whole";
  EXPECT_EQ(log.rfind("05/03/2009 14.07.09 Start of Log\n", 0), 0u);
}

TEST_F(MainDialogRunTest, TheSystemsEndAndARunWithoutLoggingAskNothing) {
  script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25, 100.0f)});
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    ASSERT_TRUE(ClickButton(d, IDC_START));
    Polls(2);
    Answer(IDNO);   // were it asked, the run would go on
    RequestEnd(d);  // SIGTERM, SIGINT, the session's end
    EXPECT_FALSE(state.workerThread.joinable());
  });
  EXPECT_EQ(Questions(), 0);
  WithMainDialog([&](HWND d) {
    // The first launch saved the tick, so this dialog opens with logging on and one click turns it
    // off.
    ClickButton(d, IDC_LOG);  // unticked again: a run without logging
    ASSERT_TRUE(ClickButton(d, IDC_START));
    Polls(1);
    PressMenuCommand(d, IDM_QUIT);
    EXPECT_FALSE(state.workerThread.joinable());
  });
  EXPECT_EQ(Questions(), 0);
}

TEST_F(MainDialogRunTest, ARunWithoutLogSaysNotLoggingForTheWholeRun) {
  script->PushNoFix();
  script->PushFix(45.5, 9.25, 100.0f);
  script->PushFix(45.5001, 9.25, 100.0f);
  std::u16string atTheEnd;
  WithMainDialog([&](HWND d) {
    EXPECT_EQ(Text(d, IDC_RUN_FIGURES), u"");
    // The text is stored during the run and compared after the dialog has closed, because once Run
    // returns the field is already empty again.
    Run(d, 4, [&] { atTheEnd = Text(d, IDC_RUN_FIGURES); });
    EXPECT_EQ(Text(d, IDC_RUN_FIGURES), u"") << "said for the run, not after it";
  });
  EXPECT_EQ(atTheEnd, u"Not logging");
}

// The last line of `lodrin-tracks list --stats` over the log: "N DATE TIME FIXES KM DURATION".
std::string LastStatsLine(const std::string& logPath) {
  // Single quotes keep a path with blanks together as one shell argument. The path itself must not
  // contain a single quote.
  const std::string command = std::string(LODRIN_TRACKS) + " list --stats --log '" + logPath + "'";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return "";
  // Each line read replaces the one before, so the last remains, which is the newest track. If the
  // tool prints nothing, the string stays empty and the caller's field count fails.
  std::string last;
  char line[512];
  while (std::fgets(line, sizeof line, out)) last = line;
  pclose(out);
  return last;
}

TEST_F(MainDialogRunTest, TheRunsFiguresAreThoseOfListStats) {
  // An older track first: the figures are the run's own.
  WriteFile(dir.File("gps_data.txt"),
            "01/02/2009 10.00.00 Start of Log\n01/02/2009 10.00.01 1.0 2.0 3\n");
  script->PushNoFix();
  // Five fixes with a poll without a fix on either side make 1 + 5 + 1 = 7 polls, the number
  // waited for below.
  for (int i = 0; i < 5; ++i) script->PushFix(45.5 + i * 0.001, 9.25 + i * 0.0005, 100.0f + i);
  script->PushNoFix();
  std::u16string beforeAFix, figures;
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    // Installed before Start, so that poll 0 is not missed. At that moment no reading has been
    // given out yet, and the page must already say that logging is on.
    script->OnPoll([&](int poll) {
      if (poll == 0) beforeAFix = Text(d, IDC_RUN_FIGURES);
    });
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(script->WaitForPolls(7));
    ClickButton(d, IDC_STOP);
    // The callback refers to this body's d and to a local string, so it is removed before they go
    // out of scope.
    script->OnPoll({});
    figures = Text(d, IDC_RUN_FIGURES);  // kept after the run, as the read-out is
  });
  EXPECT_EQ(beforeAFix, u"Logging, no fix yet");
  unsigned track = 0;
  char date[16] = {}, time[16] = {}, duration[16] = {};
  long long fixes = 0;
  double km = 0;
  const std::string stats = LastStatsLine(dir.File("gps_data.txt"));
  // Six conversions must succeed before the values are used. The width 15 leaves room for the
  // closing zero in the 16-byte arrays.
  ASSERT_EQ(std::sscanf(stats.c_str(), "%u %15s %15s %lld %lf %15s", &track, date, time, &fixes,
                        &km, duration),
            6)
      << stats;
  // The older track in the log has one fix as well; 5 shows that the last line is the run's own
  // track.
  EXPECT_EQ(fixes, 5);
  char expected[128];
  // The expected text is built from the tool's own numbers, so the page and the tool must agree on
  // count, distance to three decimals, and duration.
  std::snprintf(expected, sizeof expected, "%lld fixes %.3f Km %s", fixes, km, duration);
  EXPECT_EQ(figures, std::u16string(expected, expected + std::strlen(expected))) << stats;
}

TEST_F(MainDialogRunTest, AFailedStartSaysWhyInABoxAfterErroreGps) {
  // Takes away the fixture's receiver, so that LODRIN_GPS decides which one is opened.
  SetReceiverOverride({});
  const int closed = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // A bound port that does not listen refuses connections, and while the socket stays open no
  // other program can take the port. It is therefore closed after the last case.
  const std::string port = std::to_string(BindLoopback(closed, 0));  // bound, never listening
  PrivateBus systemBus;                                              // a system bus without GeoClue
  const struct {
    std::string gps;
    const char* systemBus;  // nullptr: the test's own, empty of services
    std::string why;        // the start of the reason
    const char* todo;       // what it says to do
  } cases[] = {
      {"bogus", nullptr, "LODRIN_GPS=bogus names no receiver", "(gpsd, gpsd:HOST"},
      {"nmea:/nonexistent/walk.nmea", nullptr, "cannot read NMEA from /nonexistent/walk.nmea",
       "or choose another receiver with LODRIN_GPS"},
      {"gpsd:127.0.0.1:" + port, nullptr, "no gpsd answers at 127.0.0.1 port " + port,
       ": start gpsd (Debian: gpsd), or choose another receiver with LODRIN_GPS"},
      {"geoclue", nullptr, "GeoClue is not on the system bus",
       "install it (Debian: geoclue-2.0) and start it, or choose another receiver with LODRIN_GPS"},
      {"geoclue", "unix:path=/dev/null/no-bus", "GeoClue cannot be reached",
       "start the D-Bus system bus"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gps);
    // Clears the previous case's box, so the single one expected below belongs to this case.
    ResetHeadless();
    ScopedEnv gps("LODRIN_GPS", c.gps);
    // The last case gives an address below /dev/null, which is not a folder, so connecting must
    // fail. The cases with nullptr reach a working bus that lacks the service.
    ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", c.systemBus ? c.systemBus : systemBus.address());
    testing::internal::CaptureStderr();
    std::u16string status;
    WithMainDialog([&](HWND d) {
      // The responder runs while the box is up, so the status read here is the one behind the box.
      // Reading it after the click would not show which came first.
      SetMessageBoxResponder([&](HWND, const std::u16string&, const std::u16string&, UINT) {
        status = Text(d, IDC_STATUS);
        return IDOK;
      });
      ClickButton(d, IDC_START);
      EXPECT_FALSE(state.workerThread.joinable());
    });
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, u"Errore GPS!") << "the status first, the box over it";
    // One reason is checked in three places: as kept by GPSOpenFailure, as a line on stderr, and
    // inside the box text.
    const std::string why = GPSOpenFailure();
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
    EXPECT_NE(why.find(c.todo), std::string::npos) << "what to do: " << why;
    EXPECT_NE(told.find("lodrin: " + why + "\n"), std::string::npos) << "the same words: " << told;
    const auto boxes = MessageBoxLog();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, u"Errore GPS!");
    const std::string text = "The GPS cannot be opened: " + why + ".";
    EXPECT_EQ(boxes[0].text, std::u16string(text.begin(), text.end()));
  }
  close(closed);
}

}  // namespace
