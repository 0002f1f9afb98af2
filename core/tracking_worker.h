// A tracking run: one worker thread from Start to Stop that polls the receiver at the chosen
// interval, fills the read-out, turns the compass and radar and appends fixes to the log;
// while it logs, it holds an inhibitor against suspend. What a cycle shows and logs is
// decided by its pure step (tracking_cycle.h); the worker polls and writes that out.
#pragma once

#include "core/process_state.h"
#include "platform/dialog/dialog.h"
#include "resources/resource_ids.h"

// The rows of the interval list, "1 sec" to "5 min", with their seconds.
struct IntervalRow {
  const WCHAR* text;
  int seconds;
};
constexpr IntervalRow IntervalTable[] = {
    {u"1 sec", 1},   {u"2 sec", 2},   {u"3 sec", 3},   {u"4 sec", 4},   {u"5 sec", 5},
    {u"10 sec", 10}, {u"15 sec", 15}, {u"20 sec", 20}, {u"25 sec", 25}, {u"30 sec", 30},
    {u"1 min", 60},  {u"2 min", 120}, {u"3 min", 180}, {u"4 min", 240}, {u"5 min", 300},
};

// Posted by the worker to the main dialog, once per run, when a fix could not be written to
// the log (wParam: the errno). The worker goes on, and logs again once writes succeed.
constexpr UINT WM_LOG_NOT_WRITTEN = WM_APP + 1;
// Posted by a worker that ended because the receiver refused the run after it opened (GeoClue
// asks the user only once the run is on): the dialog ends the run as one refused at Start.
constexpr UINT WM_GPS_REFUSED = WM_APP + 2;

// Starts the worker for the main dialog unless one runs.
void StartTracking(ProgramState& state, HWND dialog);
// Asks the worker to end and returns once it has: the GPS connection, the log and the
// direction bitmaps may be released after it.
void StopTracking(ProgramState& state);
// The worker's thread procedure; returns 0 when the run ends.
int TrackingWorker(WorkerParameters* params);
