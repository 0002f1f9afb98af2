// A logging run's syncs as the file calls see them: at 1 s every ten seconds, also while no
// fix comes, and whatever is left at every way out of the run; at 10 s every line before the
// next poll. The real worker through the main dialog, headless, on the virtual clock.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/file_call_faults.h"
#include "support/main_dialog_fixture.h"

namespace {

class RunSyncsTest : public MainDialogFixture {
 protected:
  static void TickLog(HWND d) {
    if (SendDlgItemMessageW(d, IDC_LOG, BM_GETCHECK, 0, 0) != BST_CHECKED) ClickButton(d, IDC_LOG);
  }
  // The log's syncs (the settings file is synced with fsync, not counted here).
  int Syncs() const { return faults.Count(FileCall::SyncData); }

  // Starts a logging run and holds its poll `last` until the run is asked to end, which
  // `end` does; syncsAfter[k] is the count of syncs once k cycles were done.
  void HeldRun(HWND d, int last, const std::function<void()>& end) {
    syncsAfter.clear();
    const int first = script->Polls();
    auto reached = std::make_shared<Signal>();
    script->OnPoll([this, first, last, reached](int poll) {
      syncsAfter.push_back(Syncs());
      if (poll - first != last) return;
      reached->Set();
      WaitForStopRequest();
    });
    ASSERT_TRUE(ClickButton(d, IDC_START));
    ASSERT_TRUE(reached->Wait());
    end();
    script->OnPoll({});
  }

  FileCallFaults faults;
  std::vector<int> syncsAfter;
};

// 25 fixes, one a second, then none: syncs after the 10th and the 20th cycle, and after the
// 30th for the last five lines, which no fix follows; nothing left for Stop.
TEST_F(RunSyncsTest, AtOneSecondTheLogIsSyncedEveryTenSecondsFixOrNot) {
  for (int i = 0; i < 25; ++i) script->PushFix(45.5 + i / 1e4, 9.25, 100);
  int atStart = 0;
  WithMainDialog([&](HWND d) {
    TickLog(d);
    atStart = Syncs();
    HeldRun(d, 40, [&] { ClickButton(d, IDC_STOP); });
  });
  ASSERT_EQ(syncsAfter.size(), 41u);
  for (int cycles = 0; cycles <= 40; ++cycles) {
    const int expected = (cycles >= 10) + (cycles >= 20) + (cycles >= 30);
    EXPECT_EQ(syncsAfter[static_cast<std::size_t>(cycles)] - atStart, expected) << cycles;
  }
  EXPECT_EQ(Syncs() - atStart, 3);
  const std::string log = Log();
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 26) << "the start line and every fix";
}

// At 10 s every line, the start line too, is synced before the next poll.
TEST_F(RunSyncsTest, AtTenSecondsEveryLineIsSyncedBeforeTheNextPoll) {
  for (int i = 0; i < 5; ++i) script->PushFix(45.5 + i / 1e4, 9.25, 100);
  int atStart = 0;
  WithMainDialog([&](HWND d) {
    TickLog(d);
    ChooseComboItem(d, IDC_INTERVAL, 5);  // "10 sec"
    atStart = Syncs();
    HeldRun(d, 7, [&] { ClickButton(d, IDC_STOP); });
  });
  ASSERT_EQ(syncsAfter.size(), 8u);
  for (int cycles = 0; cycles <= 7; ++cycles) {
    const int lines = cycles == 0 ? 0 : std::min(cycles, 5) + 1;
    EXPECT_EQ(syncsAfter[static_cast<std::size_t>(cycles)] - atStart, lines) << cycles;
  }
}

// Stop, Quit, the title's OK, a close request and the system's end (a signal, the session's
// end): each syncs the lines that the run had left unsynced, once, before the run is over.
TEST_F(RunSyncsTest, EveryWayOutOfTheRunSyncsWhatIsLeft) {
  const struct {
    const char* name;
    void (*end)(HWND d);
  } ways[] = {
      {"Stop", [](HWND d) { EndRunBy(d, WayOut::Stop); }},
      {"Quit", [](HWND d) { PressMenuCommand(d, IDM_QUIT); }},
      {"OK", [](HWND d) { EndRunBy(d, WayOut::Ok); }},
      {"a close request", [](HWND d) { EndRunBy(d, WayOut::CloseRequest); }},
      {"the system's end", [](HWND d) { RequestEnd(d); }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    for (int i = 0; i < 5; ++i) script->PushFix(45.5 + i / 1e4, 9.25, 100);
    int atStart = 0;
    WithMainDialog([&](HWND d) {
      TickLog(d);
      atStart = Syncs();
      HeldRun(d, 5, [&] { way.end(d); });
      EXPECT_FALSE(state.workerThread.joinable()) << "the run is over";
      EXPECT_EQ(Syncs() - atStart, 1) << "by then";
    });
    EXPECT_EQ(syncsAfter.back() - atStart, 0) << "six lines in five seconds, none synced yet";
    EXPECT_EQ(Syncs() - atStart, 1);
  }
}

}  // namespace
