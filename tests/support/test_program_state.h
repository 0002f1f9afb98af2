// A test's own program state, made as start-up makes it; whatever a test left open (a run, the
// GPS connection, the log, the held bitmaps) is released with it. And the platform's test
// hooks put back to how a fresh process has them.
#pragma once

#include "core/direction_images.h"
#include "core/position_source.h"
#include "core/process_state.h"
#include "core/tracking_worker.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/gps/receiver.h"
#include "platform/kernel.h"

struct TestProgramState : ProgramState {
  TestProgramState() { appInstance = GetModuleHandleW(nullptr); }
  ~TestProgramState() { Release(); }
  void Release() {
    StopTracking(*this);
    CloseGps(*this);
    ReleaseDirectionImages(*this);
  }
  TestProgramState(const TestProgramState&) = delete;
  TestProgramState& operator=(const TestProgramState&) = delete;
  LPARAM param() { return reinterpret_cast<LPARAM>(static_cast<ProgramState*>(this)); }
};

inline void ResetPlatformHooks() {
  ResetHeadless();
  SetReceiverOverride({});
  SetClock(nullptr);
}
