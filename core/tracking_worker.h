// A tracking run: one worker thread from Start to Stop that polls the receiver at the chosen
// interval, fills the read-out, turns the compass and radar and appends fixes to the log.
#pragma once

#include "core/process_state.h"

// Seconds per row of the interval list, "1 sec" to "5 min".
constexpr int IntervalTable[15] = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 60, 120, 180, 240, 300};

// Control ids of the main dialog that a run uses.
enum MainControl : int {
  IDC_LATITUDE = 4001,
  IDC_LONGITUDE = 4003,
  IDC_ALTITUDE = 4006,
  IDC_START = 4007,
  IDC_STOP = 4008,
  IDC_STATUS = 4009,
  IDC_SPEED = 4014,
  IDC_LOG = 4016,
  IDC_INTERVAL = 4017,
  IDC_RADAR = 4018,
  IDC_SET_THIS = 4019,
  IDC_TARGET = 4024,
  IDC_DISTANCE = 4026,
  IDC_CLEAR_TARGET = 4027,
  IDC_COMPASS = 4028,
  IDC_TYPE_TARGET = 4029,
};

// Starts the worker for the main dialog unless one runs.
void StartTracking(HWND dialog);
// Asks the worker to end and returns once it has: the GPS connection, the log and the
// direction bitmaps may be released after it.
void StopTracking();
// The worker's thread procedure; returns 0 when the run ends.
int TrackingWorker(WorkerParameters* params);
