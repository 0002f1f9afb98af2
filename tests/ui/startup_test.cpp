#include "ui/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "core/process_state.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "platform/kernel.h"
#include "resources/resource_ids.h"
#include "support/runtime_dir.h"

namespace {

// One test, since a process registers its window class once.
TEST(StartupTest, PathsSingleInstanceAndExitCode) {
  ScopedRuntimeDir runtime;
  ResetHeadless();

  // A folder that leaves no room for the log's names: refused with a message.
  // 243 bytes of folder and "gps_data2.tmp" leave no room for the terminator.
  SetModuleFileNameOverride(u"/" + std::u16string(241, u'a') + u"/lodrin");
  testing::internal::CaptureStderr();
  EXPECT_EQ(LodrinMain(GetModuleHandleW(nullptr)), 1);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("too long"), std::string::npos);

  SetModuleFileNameOverride(u"/opt/lodrin/lodrin");
  std::memset(exportPath, 'x', sizeof exportPath - 1);
  int secondCopy = -1;
  SetDialogDriver([&](HWND dialog, int templateId) {
    ASSERT_EQ(templateId, IDD_MAIN);
    EXPECT_STREQ(appDir, "/opt/lodrin/");
    EXPECT_STREQ(logPath, "/opt/lodrin/gps_data.txt");
    EXPECT_STREQ(tempLogPath, "/opt/lodrin/gps_data2.tmp");
    EXPECT_EQ(exportPath[0], 0);
    EXPECT_EQ(ReadWindow(dialog)->className, u"LodrinClass");
    // A second copy finds this one, raises it and ends with 0.
    secondCopy = LodrinMain(GetModuleHandleW(nullptr));
    EXPECT_EQ(RaiseRequestCount(), 1);
    PressMenuCommand(dialog, IDM_QUIT);
  });
  EXPECT_EQ(LodrinMain(GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(secondCopy, 0);
  EXPECT_TRUE(ExtraControlsInitialised());
  SetDialogDriver({});
  SetModuleFileNameOverride(std::nullopt);
  ResetHeadless();
}

}  // namespace
