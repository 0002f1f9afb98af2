/*
 * Defines process-wide variables that start with null handles, empty paths and cleared flags, so
 * nothing counts as open or set until assigned.
 */
#include "core/process_state.h"

HINSTANCE appInstance = nullptr;
char appDir[kTextSize] = {};
char logPath[kTextSize] = {};
char tempLogPath[kTextSize] = {};
char exportPath[kTextSize] = {};
WCHAR exportFullPath[kTextSize] = {};
HWND mainWindow = nullptr;

HANDLE gpsDevice = nullptr;
int logEnabled = 0;
TrackLogFile logFile;

GPS_POSITION currentFix = {};
GPS_POSITION targetFix = {};
int targetSet = 0;
std::mutex targetLock;

int haveFix = 0;
int havePrevious = 0;
double previousLat = 0;
double previousLon = 0;

// Must be joined before normal exit: destroying a joinable std::thread terminates the process.
std::thread workerThread;
WorkerParameters WorkerParams;

HBITMAP directionBitmaps[2] = {};
