#include "ui/startup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "core/process_state.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "platform/kernel.h"
#include "platform/wide_text.h"
#include "resources/resource_ids.h"
#include "support/runtime_dir.h"
#include "support/temp_dir.h"

namespace {

// One test, since a process registers its window class once.
TEST(StartupTest, PathsSingleInstanceAndExitCode) {
  ScopedRuntimeDir runtime;
  ResetHeadless();

  // A folder that leaves no room for the log's names: refused with a message.
  // 244 bytes of folder (with its "/") and "gps_data.txt" leave no room for the terminator.
  TempDir programs;
  const std::string longFolder =
      programs.path() + "/" + std::string(242 - programs.path().size(), 'a');
  ASSERT_TRUE(std::filesystem::create_directory(longFolder));
  SetModuleFileNameOverride(Utf8ToUtf16(longFolder + "/lodrin"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(LodrinMain(GetModuleHandleW(nullptr)), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "lodrin: the path of the program's folder is too long for its track log (at most 255 "
            "bytes with gps_data.txt): move the program to a shorter path\n");

  // An installed copy, whose folder the user cannot write, logs into the data folder.
  TempDir data;
  const char* oldData = std::getenv("XDG_DATA_HOME");
  const std::optional<std::string> savedData =
      oldData ? std::optional<std::string>(oldData) : std::nullopt;
  setenv("XDG_DATA_HOME", data.path().c_str(), 1);
  const std::string logFolder = data.path() + "/lodrin/";
  SetModuleFileNameOverride(u"/proc/lodrin");
  int secondCopy = -1;
  SetDialogDriver([&](HWND dialog, int templateId) {
    ASSERT_EQ(templateId, IDD_MAIN);
    // The state that start-up made and handed to the main dialog.
    const auto* state = reinterpret_cast<const ProgramState*>(GetWindowLongPtrW(dialog, DWLP_USER));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->appInstance, GetModuleHandleW(nullptr));
    EXPECT_EQ(std::string(state->appDir), logFolder);
    EXPECT_EQ(std::string(state->logPath), logFolder + "gps_data.txt");
    EXPECT_TRUE(std::filesystem::is_directory(logFolder));
    EXPECT_EQ(state->exportPath[0], 0);
    EXPECT_EQ(ReadWindow(dialog)->className, u"LodrinClass");
    // A second copy finds this one, raises it and ends with 0.
    testing::internal::CaptureStderr();
    secondCopy = LodrinMain(GetModuleHandleW(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Lodrin is already running; its window was raised\n");
    EXPECT_EQ(RaiseRequestCount(), 1);
    PressMenuCommand(dialog, IDM_QUIT);
  });
  EXPECT_EQ(LodrinMain(GetModuleHandleW(nullptr)), 0);
  EXPECT_EQ(secondCopy, 0);
  EXPECT_TRUE(ExtraControlsInitialised());
  SetDialogDriver({});
  SetModuleFileNameOverride(std::nullopt);
  if (savedData) {
    setenv("XDG_DATA_HOME", savedData->c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  ResetHeadless();
}

}  // namespace
