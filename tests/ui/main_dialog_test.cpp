/*
 * Plays a user at the main dialog without a screen and checks texts, buttons and shared state.
 * Each test hands WithMainDialog a body that runs while the dialog is open; Start launches a
 * worker thread that polls a scripted receiver, and Stop or leaving the dialog ends it. As the
 * worker runs alongside the body, tests wait for a poll count or a signal where the timing
 * matters. After the dialog has closed, several tests check that the thread is joined and the
 * pictures are freed.
 */
#include "ui/main_dialog.h"

#include <gtest/gtest.h>

#include "resources/resource_ids.h"
#include "support/main_dialog_fixture.h"

namespace {

using MainDialogTest = MainDialogFixture;

TEST_F(MainDialogTest, OpensIdleWithFifteenIntervals) {
  WithMainDialog([&](HWND d) {
    const auto interval = ReadControl(d, IDC_INTERVAL);
    // ASSERT, because items[10] is read below. Positions matter to callers that choose an interval
    // by row.
    ASSERT_EQ(interval->items.size(), 15u);
    EXPECT_EQ(interval->items.front().text, u"1 sec");
    EXPECT_EQ(interval->items[10].text, u"1 min");
    EXPECT_EQ(interval->items.back().text, u"5 min");
    EXPECT_EQ(interval->currentSelection, 0);
    EXPECT_TRUE(Enabled(d, IDC_START));
    EXPECT_FALSE(Enabled(d, IDC_STOP));
    EXPECT_EQ(Text(d, IDC_STATUS), u"NO FIX!");
    EXPECT_EQ(LiveBitmapCount(), 2) << "the two held pictures";
  });
  // The two counts catch opposite mistakes: a picture not freed leaves the first above 0, and one
  // freed twice raises the second.
  EXPECT_EQ(LiveBitmapCount(), 0);
  EXPECT_EQ(DoubleDeleteCount(), 0);
}

TEST_F(MainDialogTest, UnreachableReceiverShowsErroreGps) {
  // A receiver source that returns nullptr stands for a device that cannot be opened.
  SetReceiverOverride([] { return nullptr; });
  WithMainDialog([&](HWND d) {
    // Logging is ticked on purpose: the missing file at the end then shows that a failed receiver
    // ends the start before the log is touched.
    ClickButton(d, IDC_LOG);
    ClickButton(d, IDC_START);
    EXPECT_EQ(Text(d, IDC_STATUS), u"Errore GPS!");
    EXPECT_TRUE(Enabled(d, IDC_START));
    EXPECT_FALSE(Enabled(d, IDC_STOP));
    EXPECT_FALSE(state.workerThread.joinable());
  });
  EXPECT_EQ(access(state.logPath, F_OK), -1) << "no log is opened";
}

TEST_F(MainDialogTest, LogThatCannotBeOpenedIsReportedAndTrackingGoesOn) {
  // The folder "missing" is never created, so opening a file in it fails. Tracking must go on
  // regardless: Stop is enabled and the worker exists.
  std::snprintf(state.logPath, sizeof state.logPath, "%s",
                dir.File("missing/gps_data.txt").c_str());
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    ClickButton(d, IDC_START);
    EXPECT_TRUE(Enabled(d, IDC_STOP));
    EXPECT_TRUE(state.workerThread.joinable());
    ClickButton(d, IDC_STOP);
  });
  const auto boxes = MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Warning");
  EXPECT_EQ(boxes[0].type, MB_OK);
}

TEST_F(MainDialogTest, SetThisTakesOnlyAValidFix) {
  WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_SET_THIS);  // GPS closed
    EXPECT_EQ(Text(d, IDC_TARGET), u"");
    EXPECT_EQ(state.targetSet, 0);

    script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25)});
    ClickButton(d, IDC_START);
    ClickButton(d, IDC_SET_THIS);
    EXPECT_EQ(Text(d, IDC_TARGET), u"45.500000 9.250000");
    EXPECT_EQ(state.targetSet, 1);

    script->WhenEmpty({});  // no fix from now on
    // Once the worker has asked twice more, no cycle with a fix is still in flight.
    ASSERT_TRUE(script->WaitForPolls(script->Polls() + 2));
    // Taken once the fixes have stopped, so nothing else should change it. If it differs after the
    // click, Set This has used a reading without a fix.
    const std::u16string distance = Text(d, IDC_DISTANCE);
    ClickButton(d, IDC_SET_THIS);
    EXPECT_EQ(Text(d, IDC_TARGET), u"45.500000 9.250000");
    EXPECT_EQ(Text(d, IDC_DISTANCE), distance);
    // 45.5 has an exact binary form, so comparing doubles for equality is sound here.
    EXPECT_EQ(state.targetFix.dblLatitude, 45.5);
    ClickButton(d, IDC_STOP);

    // Clicked after Stop, so clearing must empty both texts without a worker to refresh them.
    ClickButton(d, IDC_CLEAR_TARGET);
    EXPECT_EQ(state.targetSet, 0);
    EXPECT_EQ(Text(d, IDC_TARGET), u"");
    EXPECT_EQ(Text(d, IDC_DISTANCE), u"");
  });
}

TEST_F(MainDialogTest, QuitDuringARunStopsFirstAndFreesThePicturesOnce) {
  std::u16string statusWhileStopping;
  Signal held;
  script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25)});
  // Runs on the worker's side and counts from 0, so the first poll passes and the second is held.
  // The callback must be in place before Start.
  script->OnPoll([&](int poll) {
    if (poll != 1) return;
    // Hold the worker until Quit has asked it to stop.
    held.Set();
    WaitForStopRequest();
    // Read while the worker has yet to finish, the one moment at which "Stopping..." can be
    // caught. The text is compared after the dialog has ended.
    statusWhileStopping = Text(state.mainWindow, IDC_STATUS);
  });
  const INT_PTR code = WithMainDialog([&](HWND d) {
    ClickButton(d, IDC_LOG);
    ClickButton(d, IDC_START);
    ASSERT_TRUE(held.Wait());
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(statusWhileStopping, u"Stopping...");
  // Leaving must have joined the thread and released the device and the log before the state is
  // looked at.
  EXPECT_FALSE(state.workerThread.joinable());
  EXPECT_EQ(state.gpsDevice, nullptr);
  EXPECT_FALSE(state.logFile);
  EXPECT_EQ(LiveBitmapCount(), 0);
  EXPECT_EQ(DoubleDeleteCount(), 0);
  EXPECT_NE(Log().find("Start of Log"), std::string::npos);
}

TEST_F(MainDialogTest, EveryWayOutStopsTheRun) {
  const struct {
    const char* name;
    std::function<void(HWND)> leave;
  } ways[] = {
      {"title-bar OK", [](HWND d) { PressTitleOk(d); }},
      {"close request", [](HWND d) { RequestClose(d); }},
      {"Quit", [](HWND d) { PressMenuCommand(d, IDM_QUIT); }},
  };
  for (const auto& way : ways) {
    const INT_PTR code = WithMainDialog([&](HWND d) {
      // The log is left unticked, because leaving a logging run brings up a question first. No
      // poll is awaited, so the worker may be stopped at any point of its first cycle.
      ClickButton(d, IDC_START);
      way.leave(d);
    });
    EXPECT_EQ(code, 0) << way.name;
    EXPECT_FALSE(state.workerThread.joinable()) << way.name;
    EXPECT_EQ(state.gpsDevice, nullptr) << way.name;
    EXPECT_EQ(LiveBitmapCount(), 0) << way.name;
    EXPECT_EQ(DoubleDeleteCount(), 0) << way.name;
    EXPECT_EQ(QuitRequest(), 0) << way.name;
  }
}

TEST_F(MainDialogTest, AboutBox) {
  WithMainDialog([&](HWND d) { PressMenuCommand(d, IDM_ABOUT); });
  const auto boxes = MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"About...");
  EXPECT_EQ(boxes[0].type, MB_OK);
  const std::u16string& text = boxes[0].text;
  // The name and version take 11 characters and the line break 2, which makes 13.
  EXPECT_EQ(text.substr(0, 13), u"Lodrin v1.2\r\n");
  // Counts breaks and adds one: four breaks make five lines. The search resumes at at + 2, past
  // the pair just found, so two pairs in a row count as two breaks.
  int lines = 1;
  for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos;
       at = text.find(u"\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 5);
  EXPECT_NE(text.find(u"\r\n\r\n"), std::u16string::npos) << "an empty fourth line";
  EXPECT_NE(text.find(u"LICENSE"), std::u16string::npos);
}

// Typed targets: both lengths before either parse, latitude before longitude, then each read
// as people type numbers: a decimal comma, blanks around it, nothing else after it, in range.
TEST_F(MainDialogTest, SetCoordinateInputs) {
  // 30 characters is the longest entry accepted. The same text with one more blank has 31 and gets
  // the "Insert" message, although its number is valid.
  const std::u16string thirty = u"                          45.5";  // 30 characters
  const char16_t* const invalid = u"Latitude and/or Longitude format not valid!";
  // The limits themselves are accepted, as 90 with -180 shows, while 90.000001 is refused. An
  // empty latitude beside "nonsense" gets the "Insert" message, which shows that lengths are
  // checked first.
  const struct {
    std::u16string latitude, longitude;
    const char16_t* message;  // nullptr when accepted
    double wantLatitude, wantLongitude;
    const char16_t* shown;
  } cases[] = {
      {u"45.4642", u"9.19", nullptr, 45.4642, 9.19, u"45.464200 9.190000"},
      {u"45,47", u"9,5", nullptr, 45.47, 9.5, u"45.470000 9.500000"},
      {u" -1.25e1 ", u"+.5\t", nullptr, -12.5, 0.5, u"-12.500000 0.500000"},
      {u"90", u"-180", nullptr, 90, -180, u"90.000000 -180.000000"},
      {u"-90,0", u"180.", nullptr, -90, 180, u"-90.000000 180.000000"},
      {thirty, u"9", nullptr, 45.5, 9, u"45.500000 9.000000"},
      {u"1e-400", u"9", nullptr, 0, 9, u"0.000000 9.000000"},  // too small is zero
      {u" " + thirty, u"9", u"Insert Latitude and Longitude!", 0, 0, u""},
      {u"", u"nonsense", u"Insert Latitude and Longitude!", 0, 0, u""},
      {u"45", u"", u"Insert Latitude and Longitude!", 0, 0, u""},
      // Text after the number: a hemisphere, minutes, a second separator, words.
      {u"45.5N", u"9", invalid, 0, 0, u""},
      {u"45abc", u"9", invalid, 0, 0, u""},
      {u"45\u00b028'", u"9", invalid, 0, 0, u""},
      {u"45,4,7", u"9", invalid, 0, 0, u""},
      {u"45.4,7", u"9", invalid, 0, 0, u""},
      {u"45 47", u"9", invalid, 0, 0, u""},
      {u"45", u"9e", invalid, 0, 0, u""},
      {u"N45", u"9", invalid, 0, 0, u""},
      {u"45", u"east", invalid, 0, 0, u""},
      {u"-", u"9", invalid, 0, 0, u""},
      {u",", u"9", invalid, 0, 0, u""},
      // Beyond the earth's coordinates; too large for a double is infinity, beyond them too.
      {u"200", u"9", invalid, 0, 0, u""},
      {u"90.000001", u"9", invalid, 0, 0, u""},
      {u"45", u"500", invalid, 0, 0, u""},
      {u"45", u"-180,5", invalid, 0, 0, u""},
      {u"1e400", u"9", invalid, 0, 0, u""},
      {u"45", u"-1e309", invalid, 0, 0, u""},
  };
  for (const auto& c : cases) {
    ResetHeadless();
    {
      // The state lives through all the cases, so an accepted target would still be set when a
      // later refused case expects 0. The lock is the one that guards the target fields.
      std::lock_guard lock(state.targetLock);
      state.targetSet = 0;
      state.targetFix.dblLatitude = state.targetFix.dblLongitude = 0;
    }
    bool endedByOk = false;
    WithMainDialog(
        [&](HWND d) {
          // Blanks the field by hand, so that an accepted case must fill it, and a refused one
          // leaves it empty.
          SetDlgItemTextW(d, IDC_TARGET, u"");
          ClickButton(d, IDC_TYPE_TARGET);
          EXPECT_EQ(Text(d, IDC_TARGET), c.shown)
              << std::string(c.latitude.begin(), c.latitude.end());
        },
        [&](HWND d, int templateId) {
          ASSERT_EQ(templateId, IDD_SET_COORDINATE);
          TypeText(d, IDC_SET_LATITUDE, c.latitude);
          TypeText(d, IDC_SET_LONGITUDE, c.longitude);
          PressTitleOk(d);
          // Tells a refused entry from an accepted one: OK ends the dialog when the texts are
          // valid and leaves it open otherwise.
          endedByOk = ReadWindow(d)->ended;
          if (!endedByOk) {
            EXPECT_EQ(ReadControl(d, IDC_SET_LATITUDE)->text, c.latitude) << "texts stay as typed";
            // A refused entry leaves the dialog open, so it has to be cancelled for the click on
            // IDC_TYPE_TARGET to return.
            ClickButton(d, IDCANCEL);
          }
        });
    const auto boxes = MessageBoxLog();
    if (c.message) {
      EXPECT_FALSE(endedByOk);
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, c.message);
      EXPECT_EQ(boxes[0].caption, u"Error");
      EXPECT_EQ(state.targetSet, 0) << "Cancel leaves the target as it was";
    } else {
      EXPECT_TRUE(endedByOk);
      EXPECT_TRUE(boxes.empty());
      EXPECT_EQ(state.targetSet, 1);
      // Compared for equality: "45,47" with its comma must give the very same double as the
      // literal 45.47.
      EXPECT_EQ(state.targetFix.dblLatitude, c.wantLatitude);
      EXPECT_EQ(state.targetFix.dblLongitude, c.wantLongitude);
    }
  }
}

}  // namespace
