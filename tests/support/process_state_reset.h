// Puts the process-wide state back to how a fresh process has it.
#pragma once

#include <cstring>

#include "core/direction_images.h"
#include "core/position_source.h"
#include "core/process_state.h"
#include "core/tracking_worker.h"
#include "platform/dialog/headless.h"
#include "platform/gps/receiver.h"
#include "platform/kernel.h"

// Tracking is stopped and the GPS closed first, then the test hooks go, and only then are the
// globals cleared, so that the teardown calls still find the state the test left.
inline void ResetProcessState() {
  StopTracking();
  CloseGps();
  ReleaseDirectionImages();
  ResetHeadless();
  // An empty override and a null clock withdraw whatever the test installed.
  SetReceiverOverride({});
  SetClock(nullptr);
  logEnabled = 0;
  std::memset(&currentFix, 0, sizeof currentFix);
  std::memset(&targetFix, 0, sizeof targetFix);
  targetSet = 0;
  haveFix = havePrevious = 0;
  previousLat = previousLon = 0;
  std::memset(logPath, 0, sizeof logPath);
  std::memset(tempLogPath, 0, sizeof tempLogPath);
  WorkerParams.stopRequested = 0;
  WorkerParams.dialog = nullptr;
}
