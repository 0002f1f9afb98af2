// The process-wide state of the program, all zero at start. Each value says which thread
// writes it; the two values that both threads touch while a run lasts are made safe here:
// the stop request is atomic and the target is handed over under its lock.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

#include "base/text.h"
#include "platform/event.h"
#include "platform/gps/gps_api.h"
#include "platform/types.h"
#include "tracklog/log_writer.h"

// Handed to the tracking worker: the stop request, the event its wait ends on (set with the
// request, reset once the worker has ended), then the main dialog.
struct WorkerParameters {
  std::atomic<int> stopRequested{0};
  Event stopEvent;
  HWND dialog = nullptr;
};

// Start-up (UI thread).
extern HINSTANCE appInstance;
extern char appDir[kTextSize];
extern char logPath[kTextSize];
extern char tempLogPath[kTextSize];
// Export and save-location dialogs (UI thread).
extern char exportPath[kTextSize];
extern WCHAR exportFullPath[kTextSize];
// Set by the main dialog's first message, before any worker starts; never cleared.
extern HWND mainWindow;

// GPS connection and log (opened and closed on the UI thread, only while no worker runs).
extern HANDLE gpsDevice;
extern int logEnabled;
extern TrackLogFile logFile;

// The worker's latest poll; the worker's alone.
extern GPS_POSITION currentFix;
// The target; written on the UI thread and read by the worker, both under targetLock, so
// that the worker never sees one old and one new coordinate.
extern GPS_POSITION targetFix;
extern int targetSet;
extern std::mutex targetLock;

// Written by the worker; the UI thread clears haveFix only after the worker has ended.
extern int haveFix;
extern int havePrevious;
extern double previousLat;
extern double previousLon;

extern std::thread workerThread;
extern WorkerParameters WorkerParams;

// The bitmaps held for the two direction pictures, indexed by DirectionIndicator.
extern HBITMAP directionBitmaps[2];
inline HBITMAP& headingBitmap = directionBitmaps[0];
inline HBITMAP& radarBitmap = directionBitmaps[1];
