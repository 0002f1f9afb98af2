// A view attached to the model, and changes made from a worker thread; messages posted from
// one, which the headless UI thread waits for and delivers in order.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"

namespace {

// A view whose modal loop is the test's body.
class ScriptedView : public DialogView {
 public:
  // Set it before Run: RunModal calls it unconditionally, and calling an empty std::function
  // throws.
  std::function<void(HWND)> body;
  std::vector<std::string> events;
  // Atomic because ChangesPending also runs on whichever thread makes a change, while the UI
  // thread may be in it too.
  std::atomic<int> wakes{0};
  std::atomic<int> wakesOffUiThread{0};
  // Taken when the fixture is constructed, on the thread that later calls Run.
  std::thread::id uiThread = std::this_thread::get_id();

  void DialogCreated(HWND) override { events.push_back("created"); }
  void DialogDestroyed(HWND) override { events.push_back("destroyed"); }
  // The dialog stays modal only while the body runs. A body that closes the dialog therefore logs
  // "end" before "returned".
  void RunModal(HWND dialog) override {
    events.push_back("run");
    body(dialog);
    events.push_back("returned");
  }
  void EndModal(HWND) override { events.push_back("end"); }
  // Answers at once with IDCANCEL, so no test blocks on a box. The text is narrowed one code unit
  // at a time, which keeps only ASCII intact.
  int ShowMessageBox(HWND, const std::u16string& text, const std::u16string&, UINT) override {
    events.push_back("box " + std::string(text.begin(), text.end()));
    return IDCANCEL;
  }
  // Touches atomics only: events is a plain vector and must stay on the UI thread.
  void ChangesPending() override {
    ++wakes;
    if (std::this_thread::get_id() != uiThread) ++wakesOffUiThread;
  }
  void PaintNow(HWND window) override { painted.push_back(window); }
  void RaiseRequested(HWND) override {}
  std::vector<HWND> painted;
};

class AttachedViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    SetDialogView(&view_);
  }
  // Detaches the view before the fixture, which owns view_, is destroyed.
  void TearDown() override { SetDialogView(nullptr); }
  INT_PTR Run(int templateId) {
    return DialogBoxIndirectParamW(GetModuleHandleW(nullptr), TemplateOf(templateId), nullptr,
                                   ClosingProcedure, 0);
  }
  ScriptedView view_;
};

// Gives at most 63 characters, since the buffer also holds the terminator.
std::u16string TextOf(HWND dialog, int id) {
  WCHAR buffer[64] = {};
  GetDlgItemTextW(dialog, id, buffer, 64);
  return buffer;
}

TEST_F(AttachedViewTest, TheViewRunsTheLoopAndShowsTheBoxes) {
  view_.body = [](HWND dialog) {
    EXPECT_EQ(MessageBoxW(dialog, u"Sure?", u"Confirm", MB_OKCANCEL), IDCANCEL);
    EXPECT_TRUE(RequestClose(dialog));
  };
  EXPECT_EQ(Run(IDD_SET_COORDINATE), 0);
  EXPECT_EQ(view_.events, (std::vector<std::string>{"created", "run", "box Sure?", "end",
                                                    "returned", "destroyed"}));
  // The box is logged even though the attached view answered it.
  EXPECT_EQ(MessageBoxLog().size(), 1u);
}

TEST_F(AttachedViewTest, WorkerChangesAreSeenAtOnceAndNeverWaitForTheUiThread) {
  view_.body = [](HWND dialog) {
    TakeChangedWindows();
    std::atomic<bool> done{false};
    const HINSTANCE module = GetModuleHandleW(nullptr);
    // Captures the body's locals by reference, so each thread running it is joined before the body
    // returns.
    auto work = [&](int rounds) {
      HBITMAP held = nullptr;
      for (int i = 0; i < rounds; ++i) {
        const std::u16string text = u"45." + std::u16string(1, u'0' + i % 10);
        SetDlgItemTextW(dialog, IDC_LATITUDE, text.c_str());
        EnableWindow(GetDlgItem(dialog, IDC_LOG), i % 2);
        // A query that changes nothing, so IDC_INTERVAL is absent from the changed windows
        // expected below.
        SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_GETCURSEL, 0, 0);
        // Steps through eight consecutive bitmap ids. The new bitmap is set before the previous
        // one is deleted, so the control is never left with a deleted handle between rounds.
        const HBITMAP next = LoadBitmapW(module, MAKEINTRESOURCEW(IDB_COMPASS_EAST + i % 8));
        SendDlgItemMessageW(dialog, IDC_COMPASS, STM_SETIMAGE, IMAGE_BITMAP,
                            reinterpret_cast<LPARAM>(next));
        DeleteObject(held);
        held = next;
      }
      SetDlgItemTextW(dialog, IDC_STATUS, u"GPS off");
      DeleteObject(held);
      // Set last, so the polling loop cannot end before the worker's final change.
      done = true;
    };
    // While the UI thread reads and drains...
    std::thread worker(work, 200);
    while (!done) {
      TextOf(dialog, IDC_LATITUDE);
      TakeChangedWindows();
    }
    worker.join();
    EXPECT_EQ(TextOf(dialog, IDC_STATUS), u"GPS off");
    // ...and while it only waits for the worker, draining nothing.
    SetDlgItemTextW(dialog, IDC_STATUS, u"NO FIX!");
    // Leaves only the second worker's changes to be listed. The status was reset first so that
    // "GPS off" is a real change again.
    TakeChangedWindows();
    done = false;
    // Rounds 0 to 2 leave the latitude at 45.2. A change that needed the UI thread would deadlock
    // here, as that thread sits in join.
    std::thread blocked(work, 3);
    blocked.join();
    EXPECT_EQ(TextOf(dialog, IDC_LATITUDE), u"45.2");
    std::vector<HWND> expected;
    for (int id : {IDC_LATITUDE, IDC_LOG, IDC_COMPASS, IDC_STATUS})
      expected.push_back(GetDlgItem(dialog, id));
    // Each window is listed once despite three rounds, in the order the work first changes them.
    EXPECT_EQ(TakeChangedWindows(), expected);
    EXPECT_TRUE(TakeChangedWindows().empty());
    EndDialog(dialog, 0);
  };
  Run(IDD_MAIN);
  EXPECT_GT(view_.wakesOffUiThread.load(), 0);
}

TEST_F(AttachedViewTest, UpdateWindowHasTheViewPaintAtOnce) {
  HWND kept = nullptr;
  view_.body = [&](HWND dialog) {
    kept = dialog;
    EXPECT_EQ(UpdateWindow(dialog), 1);
    EXPECT_EQ(UpdateWindow(GetDlgItem(dialog, IDC_STATUS)), 1);
    EXPECT_EQ(view_.painted, (std::vector<HWND>{dialog, GetDlgItem(dialog, IDC_STATUS)}));
    EndDialog(dialog, 0);
  };
  Run(IDD_MAIN);
  EXPECT_EQ(UpdateWindow(kept), 0) << "gone";
  // Still two: the call on the dead handle never reached the view.
  EXPECT_EQ(view_.painted.size(), 2u);
}

TEST(WorkerThreadTest, AHandleKeptPastItsDialogAnswersZero) {
  ResetHeadless();
  HWND kept = nullptr;
  RunTemplate(IDD_MAIN, [&](HWND dialog) { kept = dialog; });
  // Starts nonzero so that the zero can only come from the call; join makes the worker's write
  // visible here.
  BOOL result = 1;
  std::thread worker([&] { result = SetDlgItemTextW(kept, IDC_STATUS, u"GPS off"); });
  worker.join();
  EXPECT_EQ(result, 0);
}

// Records the posted messages that reach it.
std::vector<WPARAM> delivered;
// A plain function cannot capture, hence the namespace-level vector it fills.
INT_PTR RecordingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_APP) delivered.push_back(wParam);
  return ClosingProcedure(dialog, message, wParam, lParam);
}

TEST(PostedMessageTest, TheHeadlessLoopWaitsForAWorkersMessagesAndDeliversThemInOrder) {
  ResetHeadless();
  delivered.clear();
  RunTemplate(
      IDD_MAIN,
      [](HWND dialog) {
        EXPECT_FALSE(DispatchPostedMessagesWithin(std::chrono::milliseconds(1)));
        std::thread worker([dialog] {
          for (WPARAM i = 1; i <= 3; ++i) EXPECT_TRUE(PostMessageW(dialog, WM_APP, i, 0));
        });
        // Loops because one dispatch may deliver fewer than all three messages; the long bound
        // only limits a hang.
        while (delivered.size() < 3) {
          ASSERT_TRUE(DispatchPostedMessagesWithin(std::chrono::seconds(30)));
        }
        worker.join();
        EXPECT_EQ(delivered, (std::vector<WPARAM>{1, 2, 3}));
        EXPECT_FALSE(PostMessageW(GetDlgItem(dialog, IDC_STATUS), WM_APP, 4, 0)) << "no dialog";
      },
      RecordingProcedure);
  // The message refused for the control, 4, was not delivered while the dialog closed either.
  EXPECT_EQ(delivered.size(), 3u);
}

}  // namespace
