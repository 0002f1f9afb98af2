// Runs the real main dialog headless, on virtual time, with a scripted receiver and a private
// folder for the log; a test acts as the user from inside the dialog's modal run.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/process_state.h"
#include "core/tracking_worker.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "platform/gps/scripted_receiver.h"
#include "platform/kernel.h"
#include "resources/resource_ids.h"
#include "support/temp_dir.h"
#include "support/test_program_state.h"
#include "ui/main_dialog.h"

// The ways a user ends a run from the main dialog. Quit is the fixture's own: it quits once
// the test's body returns.
enum class WayOut { Stop, Quit, Ok, CloseRequest };

inline void EndRunBy(HWND dialog, WayOut way) {
  switch (way) {
    case WayOut::Stop:
      ClickButton(dialog, IDC_STOP);
      break;
    case WayOut::Quit:
      break;
    case WayOut::Ok:
      PressTitleOk(dialog);
      break;
    case WayOut::CloseRequest:
      RequestClose(dialog);
      break;
  }
}

// A one-shot event between two threads.
class Signal {
 public:
  void Set() {
    {
      std::lock_guard lock(m_);
      set_ = true;
    }
    cv_.notify_all();
  }
  bool Wait() {
    std::unique_lock lock(m_);
    return cv_.wait_for(lock, std::chrono::seconds(20), [&] { return set_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool set_ = false;
};

class MainDialogFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPlatformHooks();
    SetClock(&clock);
    std::snprintf(state.logPath, sizeof state.logPath, "%s", dir.File("gps_data.txt").c_str());
    SetReceiverOverride([this] { return script; });
  }
  void TearDown() override {
    SetDialogDriver({});
    state.Release();
    ResetPlatformHooks();
  }

  // Opens the main dialog, hands it to body as the user, then quits; nested dialogs go to
  // nested (by template id).
  INT_PTR WithMainDialog(const std::function<void(HWND)>& body,
                         const std::function<void(HWND, int)>& nested = {}) {
    state.mainWindow = nullptr;  // a fresh main dialog, as in a fresh process
    SetDialogDriver([&](HWND dialog, int templateId) {
      if (templateId == IDD_MAIN) {
        body(dialog);
        PressMenuCommand(dialog, IDM_QUIT);
      } else if (nested) {
        nested(dialog, templateId);
      }
    });
    HRSRC resource = FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_MAIN), RT_DIALOG);
    const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(LoadResource(nullptr, resource));
    return DialogBoxIndirectParamW(nullptr, dialogTemplate, nullptr, MainDialogProc, state.param());
  }

  static std::u16string Text(HWND dialog, int id) { return ReadControl(dialog, id)->text; }
  static int Image(HWND dialog, int id) { return ReadControl(dialog, id)->imageResourceId; }
  static bool Enabled(HWND dialog, int id) { return ReadControl(dialog, id)->enabled; }

  // What the dialog shows after a cycle of the worker.
  struct Shown {
    int compass, radar;
    std::u16string latitude, longitude, altitude, speed, distance, status;
  };

  // Start, let the worker answer `polls` polls, then Stop: a run of exactly that many cycles.
  // shown[k] is what the dialog showed after cycle k, for every cycle but the last (which the
  // end of the run overwrites): end a script with a poll without fix to see its last fix.
  // The last poll is held until Stop has asked the worker to end; atLastPoll runs there.
  void Run(HWND dialog, int polls, const std::function<void()>& atLastPoll = {}) {
    shown.clear();
    const int first = script->Polls();
    Signal reached;
    script->OnPoll([&, dialog](int poll) {
      poll -= first;
      if (poll > 0) {
        shown.push_back({Image(dialog, IDC_COMPASS), Image(dialog, IDC_RADAR),
                         Text(dialog, IDC_LATITUDE), Text(dialog, IDC_LONGITUDE),
                         Text(dialog, IDC_ALTITUDE), Text(dialog, IDC_SPEED),
                         Text(dialog, IDC_DISTANCE), Text(dialog, IDC_STATUS)});
      }
      if (poll != polls - 1) return;
      reached.Set();
      WaitForStopRequest();
      if (atLastPoll) atLastPoll();
    });
    ASSERT_TRUE(ClickButton(dialog, IDC_START));
    ASSERT_TRUE(reached.Wait());
    ASSERT_TRUE(ClickButton(dialog, IDC_STOP));
    script->OnPoll({});
    EXPECT_EQ(script->Polls(), first + polls);
  }

  // On the worker's thread: until the UI thread has asked it to stop (bounded, so that a
  // failing test cannot hang).
  void WaitForStopRequest() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (state.WorkerParams.stopRequested.load() == 0 &&
           std::chrono::steady_clock::now() < limit) {
      std::this_thread::yield();
    }
  }

  std::string Log() const { return ReadFile(dir.File("gps_data.txt")); }

  std::vector<Shown> shown;
  VirtualClock clock{{2009, 3, 4, 5, 14, 7, 9, 0}};
  TempDir dir;
  std::shared_ptr<ScriptedReceiver> script = std::make_shared<ScriptedReceiver>();
  // Last, so that it goes first: its run ends before the clock and the receiver go.
  TestProgramState state;
};
