// The state of the program. Start-up owns the one ProgramState of a run and hands it down: to
// the dialog procedures through their init parameter, to the worker through its parameters.
// Each member says which thread writes it; the two values that both threads touch while a run
// lasts are made safe here: the stop request is atomic and the target is handed over under
// its lock.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "base/text.h"
#include "platform/event.h"
#include "platform/gps/gps_api.h"
#include "platform/types.h"
#include "tracklog/log_writer.h"

struct ProgramState;

// Handed to the tracking worker: the stop request, the event its wait ends on (set with the
// request, reset once the worker has ended), the event the receiver sets at each new report
// (handed to it at the open; the worker waits on it too until the run's first fix), then the
// main dialog, then the state it works on, and whether the run logs (set before the worker
// starts): a logging run holds off sleep. gpsRefused is set by a worker that ended because
// the receiver refused the run.
struct WorkerParameters {
  std::atomic<int> stopRequested{0};
  std::atomic<bool> gpsRefused{false};
  Event stopEvent;
  Event newReport;
  HWND dialog = nullptr;
  ProgramState* state = nullptr;
  bool logging = false;
};

struct ProgramState {
  // Start-up (UI thread).
  HINSTANCE appInstance = nullptr;
  char appDir[kTextSize] = {};
  char logPath[kTextSize] = {};
  // The export page (UI thread): the path of the file that "Export as ..." writes, kept while
  // it names the last export that completed.
  char exportPath[kTextSize] = {};
  // Set by the main dialog's first message, before any worker starts; never cleared.
  HWND mainWindow = nullptr;

  // GPS connection and log (opened and closed on the UI thread, only while no worker runs).
  HANDLE gpsDevice = nullptr;
  int logEnabled = 0;
  TrackLogFile logFile;

  // The worker's latest poll; the worker's alone.
  GPS_POSITION currentFix = {};
  // The target; written on the UI thread and read by the worker, both under targetLock, so
  // that the worker never sees one old and one new coordinate.
  GPS_POSITION targetFix = {};
  int targetSet = 0;
  std::mutex targetLock;

  std::thread workerThread;
  WorkerParameters WorkerParams;

  // The bitmaps held for the compass and the radar picture.
  HBITMAP headingBitmap = nullptr;
  HBITMAP radarBitmap = nullptr;

  // The settings file could not be written, and standard error was told (UI thread).
  bool settingsFailureTold = false;
};
