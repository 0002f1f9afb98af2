#include "core/tracking_worker.h"

#include <cerrno>
#include <cstdint>
#include <iterator>
#include <memory>
#include <span>
#include <string>
#include <system_error>

#include "base/narrow_format.h"
#include "base/timestamp.h"
#include "core/bearing.h"
#include "core/direction_images.h"
#include "core/poll_schedule.h"
#include "core/position_source.h"
#include "core/run_figures.h"
#include "core/tracking_cycle.h"
#include "platform/dbus/run_notification.h"
#include "platform/dbus/sleep_inhibitor.h"
#include "platform/diagnostics.h"
#include "platform/dialog/dialog.h"
#include "platform/kernel.h"
#include "platform/wide_text.h"
#include "tracklog/log_writer.h"

namespace {

// The notification of a logging run is replaced at each change between fix and no fix, and
// otherwise at most this often.
constexpr std::int64_t kNotificationPeriodMs = 60 * 1000;

// What the worker keeps from one cycle to the next within a run.
struct RunState {
  int intervalMs = 0;
  char runStamp[kTextSize] = {};  // the run's start, for its start line
  char fixStamp[kTextSize] = {};  // this cycle's local time, for its fix line
  bool startLineWritten = false;
  bool failureTold = false;
  // The polls' slots lie at whole intervals from here: the run's start, then its first fix.
  std::int64_t slotsFrom = 0;
  bool hadFix = false;
  CycleCarry carried;
  RunFigures figures;  // of the track the run logs, from the lines written
  // What the run's notification last showed, and when.
  bool notifiedFix = false;
  std::int64_t notifiedAt = 0;
};

Target ReadTarget(ProgramState& state) {
  std::lock_guard lock(state.targetLock);
  return {state.targetSet != 0, {state.targetFix.dblLatitude, state.targetFix.dblLongitude}};
}

int IntervalMs(HWND dialog) {
  const LRESULT index = SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_GETCURSEL, 0, 0);
  // A list with nothing selected falls back to the first row rather than reading past the table.
  const int row = index >= 0 && index < static_cast<LRESULT>(std::size(IntervalTable))
                      ? static_cast<int>(index)
                      : 0;
  return IntervalTable[row].seconds * 1000;
}

void ShowReadOut(HWND dialog, const ReadOut& readOut) {
  SetDlgItemTextW(dialog, IDC_LATITUDE, readOut.latitude.c_str());
  SetDlgItemTextW(dialog, IDC_LONGITUDE, readOut.longitude.c_str());
  SetDlgItemTextW(dialog, IDC_ALTITUDE, readOut.altitude.c_str());
  SetDlgItemTextW(dialog, IDC_SPEED, readOut.speed.c_str());
}

// A fix that cannot be written or synced (a full disk, an I/O error) is told once per run,
// without waiting for the user; errno says why.
void TellIfNotLogged(HWND dialog, RunState& run, bool logged) {
  if (logged || run.failureTold) return;
  PostMessageW(dialog, WM_LOG_NOT_WRITTEN, static_cast<WPARAM>(errno), 0);
  run.failureTold = true;
}

// The next fixes after one that fails try again, the start line first while it is not in.
void WriteLog(ProgramState& state, HWND dialog, RunState& run, const LogLines& lines) {
  TrackLogFile& logFile = state.logFile;
  if (!lines.startLine.empty()) run.startLineWritten = AppendTrackStart(logFile, lines.startLine);
  const bool written =
      run.startLineWritten && AppendTrackFix(logFile, lines.fixLine, lines.freshStart);
  if (written) {
    run.figures.Count(lines.fixLine);
    SetDlgItemTextW(dialog, IDC_RUN_FIGURES, Utf8ToUtf16(run.figures.Text()).c_str());
  }
  TellIfNotLogged(dialog, run, written);
}

// Writes out what the cycle decided: the read-out, the compass, the distance, the radar, the
// log, the status, in that order.
void ShowCycle(ProgramState& state, HWND dialog, RunState& run, const CycleResult& result) {
  if (result.readOut) ShowReadOut(dialog, *result.readOut);
  if (result.compass) SetDirectionBitmap(state, Compass, *result.compass, state.mainWindow);
  if (result.distance) SetDlgItemTextW(dialog, IDC_DISTANCE, result.distance->c_str());
  if (result.radar) SetDirectionBitmap(state, Radar, *result.radar, state.mainWindow);
  if (result.log) WriteLog(state, dialog, run, *result.log);
  SetDlgItemTextW(dialog, IDC_STATUS, result.status.c_str());
  SetDlgItemTextW(dialog, IDC_FIX_QUALITY, result.quality.c_str());
}

// What a cycle's poll gave; Refused when the receiver has refused the run: no fix can come.
enum class Polled { Fix, NoFix, Refused };

Polled RunCycle(ProgramState& state, HWND dialog, RunState& run) {
  bool refused = false;
  const bool valid = PollCurrentFix(state, &refused);
  if (refused) return Polled::Refused;
  FormatLocalTimestamp(run.fixStamp);
  const CycleRun cycleRun{run.carried, static_cast<bool>(state.logFile), run.startLineWritten,
                          run.runStamp, run.fixStamp};
  const CycleResult result = StepCycle(cycleRun, {state.currentFix, valid}, ReadTarget(state));
  ShowCycle(state, dialog, run, result);
  run.carried = result.next;
  return valid ? Polled::Fix : Polled::NoFix;
}

// One timed wait on events, to the next poll's time: the stop event ends it at once, and so
// does, until the run's first fix, the receiver's next report, so that a long interval does
// not hold back the run's start. A wait that ends early for any other reason goes back to
// the same deadline.
void WaitForNextPoll(const WorkerParameters& params, bool forReport, std::int64_t deadline) {
  const Event* const events[] = {&params.stopEvent, &params.newReport};
  const std::span<const Event* const> waited(events, forReport ? 2 : 1);
  for (;;) {
    if (params.stopRequested.load()) return;
    const std::int64_t left = deadline - SteadyMilliseconds();
    if (left <= 0) return;
    if (WaitForAnyEvent(waited, static_cast<DWORD>(left)) >= 0) return;
  }
}

// A logging run keeps the system awake: a phone that suspends with its screen off would stop
// the track. Taken on the worker's thread, so that a slow or missing service holds up neither
// Start nor the dialog, and a Stop meanwhile cuts the calls short. Without one the run goes on.
// The window says so too, once, on a line of its own that a run going well leaves empty.
SleepInhibitor HoldOffSleep(const WorkerParameters& params) {
  if (!params.logging) return {};
  std::string why;
  SleepInhibitor inhibitor = SleepInhibitor::Take("Logging a GPS track", params.stopEvent, &why);
  if (!inhibitor && !params.stopEvent.IsSet()) {
    ReportDiagnostic(
        ("no inhibitor against sleep, the system may suspend while this run logs (" + why + ")")
            .c_str());
    SetDlgItemTextW(params.dialog, IDC_RUN_NOTE, u"May sleep and stop!");
  }
  return inhibitor;
}

// Whether the run logs, said where its track's figures stand, for the whole run.
void ShowRunFigures(const WorkerParameters& params, RunState& run) {
  run.figures.Start(run.runStamp);
  SetDlgItemTextW(params.dialog, IDC_RUN_NOTE, u"");
  SetDlgItemTextW(params.dialog, IDC_RUN_FIGURES,
                  params.logging ? u"Logging, no fix yet" : u"Not logging");
}

std::string NotificationBody(const RunState& run, bool fix) {
  const TrackFigures f = run.figures.Figures();
  if (f.fixes == 0) return "No fix yet";
  return NarrowFormat("%.3f Km in %s%s", f.kilometres, FormatDuration(f.seconds).c_str(),
                      fix ? "" : ", no fix now");
}

// While a run logs, a notification shows it outside the window; its "Stop logging" is a tap
// on Stop.
std::unique_ptr<RunNotification> ShowRunOutside(const WorkerParameters& params, RunState& run) {
  if (!params.logging) return nullptr;
  HWND dialog = params.dialog;
  auto notification = std::make_unique<RunNotification>(
      [dialog] { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDC_STOP, BN_CLICKED), 0); });
  notification->Show(NotificationBody(run, false));
  run.notifiedAt = SteadyMilliseconds();
  return notification;
}

// At each change between fix and no fix, and otherwise at most once a minute: the cycle
// that runs anyway does it, so nothing else wakes for it.
void UpdateNotification(RunNotification* notification, RunState& run, bool fix) {
  if (notification == nullptr) return;
  const std::int64_t now = SteadyMilliseconds();
  if (fix == run.notifiedFix && now - run.notifiedAt < kNotificationPeriodMs) return;
  run.notifiedFix = fix;
  run.notifiedAt = now;
  notification->Show(NotificationBody(run, fix));
}

}  // namespace

int TrackingWorker(WorkerParameters* params) {
  HWND dialog = params->dialog;
  ProgramState& state = *params->state;
  RunState run;
  EnableWindow(GetDlgItem(dialog, IDC_LOG), 0);
  run.intervalMs = IntervalMs(dialog);
  SetLogPollInterval(state.logFile, run.intervalMs);
  EnableWindow(GetDlgItem(dialog, IDC_INTERVAL), 0);
  FormatLocalTimestamp(run.runStamp);
  ShowRunFigures(*params, run);
  // Released when the worker returns, before StopTracking does: at Stop and on every way out.
  const SleepInhibitor inhibitor = HoldOffSleep(*params);
  // Closed when the worker returns, whatever ended the run.
  const std::unique_ptr<RunNotification> notification = ShowRunOutside(*params, run);

  run.slotsFrom = SteadyMilliseconds();
  while (!params->stopRequested.load()) {
    // Reset before the poll, so that a report coming after it ends the wait below.
    if (!run.hadFix) params->newReport.Reset();
    const std::int64_t polledAt = SteadyMilliseconds();
    const Polled polled = RunCycle(state, dialog, run);
    if (polled == Polled::Refused) {
      params->gpsRefused = true;
      PostMessageW(dialog, WM_GPS_REFUSED, 0, 0);
      break;
    }
    if (polled == Polled::Fix && !run.hadFix) {
      run.hadFix = true;
      run.slotsFrom = polledAt;
    }
    // Every cycle, fix or not: a line never waits for the next fix to be synced.
    TellIfNotLogged(dialog, run, SyncLogIfDue(state.logFile, SteadyMilliseconds()));
    UpdateNotification(notification.get(), run, polled == Polled::Fix);
    WaitForNextPoll(*params, !run.hadFix,
                    NextPollTime(run.slotsFrom, run.intervalMs, polledAt, SteadyMilliseconds()));
  }
  // Stop, Quit, a signal, the session's end, a refusal: every way out of the loop.
  TellIfNotLogged(dialog, run, SyncLog(state.logFile));

  EnableWindow(GetDlgItem(dialog, IDC_LOG), 1);
  EnableWindow(GetDlgItem(dialog, IDC_INTERVAL), 1);
  SetDlgItemTextW(dialog, IDC_STATUS, u"GPS off");
  SetDlgItemTextW(dialog, IDC_FIX_QUALITY, u"");
  // A logging run's figures stay, as the read-out does; the warning was for this run alone.
  if (!params->logging) SetDlgItemTextW(dialog, IDC_RUN_FIGURES, u"");
  SetDlgItemTextW(dialog, IDC_RUN_NOTE, u"");
  SetDirectionImage(state, Compass, NO_DIRECTION, state.mainWindow);
  SetDirectionImage(state, Radar, NO_DIRECTION, state.mainWindow);
  return 0;
}

void StartTracking(ProgramState& state, HWND dialog) {
  if (state.workerThread.joinable()) return;
  WorkerParameters& params = state.WorkerParams;
  params.stopRequested = 0;
  params.gpsRefused = false;
  params.dialog = dialog;
  params.state = &state;
  params.logging = static_cast<bool>(state.logFile);
  try {
    state.workerThread = std::thread(TrackingWorker, &params);
  } catch (const std::system_error&) {
    // No thread, no run; the connection stays open until the next Stop.
  }
}

void StopTracking(ProgramState& state) {
  if (!state.workerThread.joinable()) return;
  WorkerParameters& params = state.WorkerParams;
  // Shown before the request, so that the worker's "GPS off" always comes after it, and
  // painted now: the UI thread waits in the join below and paints nothing meanwhile.
  SetDlgItemTextW(params.dialog, IDC_STATUS, u"Stopping...");
  UpdateWindow(params.dialog);
  params.stopRequested = 1;
  params.stopEvent.Set();
  // The worker never waits for this thread, so joining cannot deadlock; once it returns, the
  // worker is past its last use of the receiver, the log and the bitmaps.
  state.workerThread.join();
  params.stopEvent.Reset();
}
