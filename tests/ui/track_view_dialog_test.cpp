// The track page as the user meets it from the export page, headless: "View" with tracks
// selected, the figures of small logs (a square walk, a track across midnight, an empty
// track, words that are no numbers, figures that cannot be real), the square's shape at one
// scale, "Previous" and "Next", the way back with the selection kept. The page opens before its
// track is read, and ok, "Previous" and "Next" stop a read of a track without end.
#include "ui/track_view_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel.h"

#include "platform/dialog/headless.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"
#include "support/endless_track.h"
#include "support/scoped_time_zone.h"
#include "support/temp_dir.h"
#include "support/test_program_state.h"
#include "ui/export_dialog.h"
#include "ui/track_view_texts.h"

namespace {

const std::string kLog = LODRIN_TEST_DATA "/ui/golden/track_view.log";

std::u16string Text(HWND d, int id) { return ReadControl(d, id)->text; }

constexpr char16_t kReading[] = u"Reading the track...";

bool Reading(HWND d) {
  const std::shared_ptr<const PlotData> shape = ReadControl(d, IDC_TRACK_SHAPE)->plot;
  return shape && shape->note == kReading;
}

// The page's loop, headless, until its track has been read and shown.
void WaitForTrack(HWND d) {
  while (Reading(d)) {
    ASSERT_TRUE(DispatchPostedMessagesWithin(std::chrono::seconds(30))) << "the read never ended";
  }
}

// "Previous" or "Next", and the track it steps to read.
void Step(HWND d, int command) {
  EXPECT_TRUE(PressMenuCommand(d, command));
  WaitForTrack(d);
}

// What the track page shows, as text. The constants below and TextsOf fill it by position, so a
// new or moved field has to be changed in all of them and in the printing.
struct PageTexts {
  std::u16string heading, fixes, distance, duration, speed, lowest, highest, ascent;
  bool operator==(const PageTexts&) const = default;
};

// Prints all fields on one line when a comparison fails, narrowing each UTF-16 unit to a char,
// which suits the ASCII texts used here.
std::ostream& operator<<(std::ostream& out, const PageTexts& t) {
  for (const std::u16string* s : {&t.heading, &t.fixes, &t.distance, &t.duration, &t.speed,
                                  &t.lowest, &t.highest, &t.ascent}) {
    out << std::string(s->begin(), s->end()) << " | ";
  }
  return out;
}

PageTexts TextsOf(HWND d) {
  return {Text(d, IDC_TRACK_HEADING), Text(d, IDC_FIXES),         Text(d, IDC_TRACK_DISTANCE),
          Text(d, IDC_DURATION),      Text(d, IDC_AVERAGE_SPEED), Text(d, IDC_LOWEST),
          Text(d, IDC_HIGHEST),       Text(d, IDC_ASCENT)};
}

// A page that shows a track's number and no figures.
PageTexts NumberOnly(int number) {
  PageTexts t{};
  t.heading = u"Track " + std::u16string(1, static_cast<char16_t>(u'0' + number));
  return t;
}

// The square walk's climb is smoothed over the minute; the dip to 118 at the top is within the
// band. The climb of 10 m across midnight is within it too, as the walk from 100 to 120 m in
// ten seconds is once smoothed.
const PageTexts kSquareWalk{u"Track 1, 04/06/2023 13.41.13",
                            u"17",
                            u"0.800 Km",
                            u"0:08:07",
                            u"5.9 Km/h",
                            u"100 m",
                            u"121 m",
                            u"20 m"};
const PageTexts kAcrossMidnight{u"Track 2, 31/12/2023 23.58.00",
                                u"3",
                                u"0.222 Km",
                                u"0:03:30",
                                u"3.8 Km/h",
                                u"200 m",
                                u"210 m",
                                u"0 m"};
const PageTexts kEmpty{u"Track 3, 05/06/2023 09.00.00",
                       u"0",
                       u"0.000 Km",
                       u"0:00:00",
                       u"0.0 Km/h",
                       u"0 m",
                       u"0 m",
                       u"0 m"};
// "abc" is no latitude, "nan" no longitude, "110x" no altitude: each adds nothing.
const PageTexts kNoNumbers{u"Track 4, 05/06/2023 10.00.00",
                           u"4",
                           u"0.111 Km",
                           u"0:00:40",
                           u"10.0 Km/h",
                           u"100 m",
                           u"120 m",
                           u"0 m"};

class TrackViewDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetHeadless();
    std::snprintf(state.logPath, sizeof state.logPath, "%s", dir.File("gps_data.txt").c_str());
    WriteFile(state.logPath, ReadFile(kLog));
  }
  void TearDown() override { ResetHeadless(); }
  // The export page with the rows tapped and "View"; page(dialog) acts on the track page;
  // before() comes just before "View".
  INT_PTR View(const std::vector<int>& rows, std::function<void(HWND)> page,
               std::function<void(HWND)> after = {}, std::function<void()> before = {}) {
    return RunTemplate(
        IDD_EXPORT,
        [&](HWND d) {
          for (int row : rows) TapListRow(d, IDC_TRACKS, row);
          if (before) before();
          EXPECT_TRUE(PressMenuCommand(d, IDM_VIEW));
          if (after) after(d);
          ClickButton(d, IDCANCEL);
        },
        ExportDialogProc,
        [&](HWND d, int id) {
          ASSERT_EQ(id, IDD_TRACK_VIEW);
          ++pages;
          page(d);
        },
        state.param());
  }

  ScopedTimeZone zone{"Europe/Rome"};
  TempDir dir;
  TestProgramState state;
  int pages = 0;
};

TEST_F(TrackViewDialogTest, FiguresOfEachTrack) {
  const struct {
    int row;
    PageTexts texts;
  } kCases[] = {{0, kSquareWalk}, {1, kAcrossMidnight}, {2, kEmpty}, {3, kNoNumbers}};
  for (const auto& c : kCases) {
    View({c.row}, [&](HWND d) {
      WaitForTrack(d);
      EXPECT_EQ(ReadWindow(d)->text, u"Track");
      EXPECT_EQ(TextsOf(d), c.texts) << "row " << c.row;
      PressTitleOk(d);
    });
  }
  EXPECT_EQ(pages, 4);
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(TrackViewDialogTest, SquareWalkIsASquareAtOneScale) {
  View({0}, [](HWND d) {
    WaitForTrack(d);
    const std::shared_ptr<const PlotData> shape = ReadControl(d, IDC_TRACK_SHAPE)->plot;
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->sameScale);
    EXPECT_TRUE(shape->markEnds);
    ASSERT_EQ(shape->points.size(), 17u);
    // Metres east and north of the middle: the corners of a 200 m square, walked from the
    // south-west corner north, east, south and west again. The log's six decimals are a few
    // centimetres.
    const PlotPoint corners[] = {{-100, -100}, {-100, 100}, {100, 100}, {100, -100}, {-100, -100}};
    for (int i = 0; i < 5; ++i) {
      EXPECT_NEAR(shape->points[i * 4].x, corners[i].x, 0.1) << i;
      EXPECT_NEAR(shape->points[i * 4].y, corners[i].y, 0.1) << i;
    }
    EXPECT_EQ(shape->scaleLength, 50);
    EXPECT_EQ(shape->scaleText, u"50 m");
    EXPECT_TRUE(shape->note.empty());
    const std::shared_ptr<const PlotData> profile = ReadControl(d, IDC_ALTITUDE_PROFILE)->plot;
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->sameScale);
    ASSERT_EQ(profile->points.size(), 17u);
    EXPECT_NEAR(profile->points.back().x, 0.8, 0.001);
    EXPECT_EQ(profile->points[4].y, 120);
    EXPECT_EQ(profile->points[6].y, 121);
    PressTitleOk(d);
  });
}

TEST_F(TrackViewDialogTest, EmptyTrackSaysSoInPlaceOfThePictures) {
  View({2}, [](HWND d) {
    WaitForTrack(d);
    const std::shared_ptr<const PlotData> shape = ReadControl(d, IDC_TRACK_SHAPE)->plot;
    ASSERT_NE(shape, nullptr);
    EXPECT_TRUE(shape->points.empty());
    EXPECT_EQ(shape->note, u"No fixes in this track.");
    EXPECT_TRUE(ReadControl(d, IDC_ALTITUDE_PROFILE)->plot->points.empty());
    PressTitleOk(d);
  });
}

TEST_F(TrackViewDialogTest, NothingSelectedIsToldAsForTheExport) {
  // The callback fails the test if a track page opens at all. The "View" command itself must still
  // be accepted, as the helper expects, and answers with the notice.
  View({}, [](HWND) { ADD_FAILURE() << "no page without a track"; });
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0].text, u"Select at least one track.");
  EXPECT_EQ(MessageBoxLog()[0].caption, u"Info");
}

TEST_F(TrackViewDialogTest, PreviousAndNextStepThroughTheSelectedTracksOnly) {
  View({0, 3}, [](HWND d) {
    const std::vector<MenuEntry> keys = ReadWindow(d)->menuBar;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].text, u"Previous");
    EXPECT_EQ(keys[1].text, u"Next");
    WaitForTrack(d);
    EXPECT_EQ(TextsOf(d), kSquareWalk);
    Step(d, IDM_NEXT);
    EXPECT_EQ(TextsOf(d), kNoNumbers);
    Step(d, IDM_NEXT);  // round to the first
    EXPECT_EQ(TextsOf(d), kSquareWalk);
    Step(d, IDM_PREVIOUS);  // and back to the last
    EXPECT_EQ(TextsOf(d), kNoNumbers);
    PressTitleOk(d);
  });
}

TEST_F(TrackViewDialogTest, OneTrackHasNoSoftKeys) {
  View({1}, [](HWND d) {
    // The menu bar is still there but has no entries, as there is no other track to step to.
    EXPECT_TRUE(ReadWindow(d)->hasMenuBar);
    EXPECT_TRUE(ReadWindow(d)->menuBar.empty());
    EXPECT_EQ(ReadWindow(d)->shellFlags, 37u);
    PressTitleOk(d);
  });
}

TEST_F(TrackViewDialogTest, OkGoesBackToTheExportPageWithItsSelection) {
  View(
      {1, 3}, [](HWND d) { PressTitleOk(d); },
      [](HWND d) {
        // A count of 2 together with rows 1 and 3 selected proves that no other row is.
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_TRACKS, LB_GETSELCOUNT, 0, 0), 2);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_TRACKS, LB_GETSEL, 1, 0), 1);
        EXPECT_EQ(SendDlgItemMessageW(d, IDC_TRACKS, LB_GETSEL, 3, 0), 1);
      });
  EXPECT_EQ(pages, 1);
}

// Figures that cannot be real show as unknown; the widest real ones stay as they are.
TEST_F(TrackViewDialogTest, FiguresOfHostileLogs) {
  WriteFile(state.logPath, ReadFile(LODRIN_TEST_DATA "/ui/golden/hostile_figures.log"));
  const PageTexts kCases[] = {
      {u"Track 1, 01/07/2014 00.00.00", u"5", u"80015.725 Km", u"78888:00:00", u"1.0 Km/h",
       u"-1000 m", u"100000 m", u"202000 m"},
      // An ascent of inf from -1.7e308 m to 1.7e308 m.
      {u"Track 2, 02/07/2023 10.00.00", u"2", u"0.000 Km", u"0:00:02", u"0.0 Km/h", u"-", u"-",
       u"-"},
      // 1e308 m, 309 digits.
      {u"Track 3, 02/07/2023 11.00.00", u"2", u"0.000 Km", u"0:00:02", u"0.0 Km/h", u"-", u"-",
       u"-"},
      // -2147483648 m, then 100 m.
      {u"Track 4, 02/07/2023 12.00.00", u"2", u"0.000 Km", u"0:00:02", u"0.0 Km/h", u"-", u"100 m",
       u"-"},
      // 980192.634 Km in 49 minutes.
      {u"Track 5, 02/07/2023 13.00.00", u"50", u"-", u"0:49:00", u"-", u"10 m", u"10 m", u"0 m"},
      // A quarter of the earth in a second.
      {u"Track 6, 02/07/2023 14.00.00", u"2", u"10001.966 Km", u"0:00:01", u"-", u"10 m", u"10 m",
       u"0 m"},
      // Two centuries.
      {u"Track 7, 01/07/1900 00.00.00", u"2", u"0.011 Km", u"-", u"-", u"10 m", u"10 m", u"0 m"},
      {u"Track 8, 03/07/2023 10.00.00", u"2", u"20003.931 Km", u"2:00:02", u"9999.2 Km/h", u"10 m",
       u"10 m", u"0 m"},
      // Ten climbs of 100,000 m, a minute apart so that no smoothing takes them.
      {u"Track 9, 03/07/2023 13.00.00", u"21", u"0.000 Km", u"0:20:00", u"0.0 Km/h", u"-9 m",
       u"100000 m", u"1000000 m"},
  };
  View({0, 1, 2, 3, 4, 5, 6, 7, 8}, [&](HWND d) {
    WaitForTrack(d);
    for (const PageTexts& expected : kCases) {
      EXPECT_EQ(TextsOf(d), expected);
      Step(d, IDM_NEXT);
    }
    PressTitleOk(d);
  });
  EXPECT_TRUE(MessageBoxLog().empty());
}

TEST_F(TrackViewDialogTest, LogGoneSinceTheListWasFilled) {
  // The log is removed after the list is filled, before "View": the page ends at once.
  RunTemplate(
      IDD_EXPORT,
      [&](HWND d) {
        TapListRow(d, IDC_TRACKS, 0);
        // The list needs the log on opening and "View" must not find it, so the removal has to
        // fall between the two. The View helper leaves no room for that, hence the separate
        // RunTemplate call.
        std::remove(state.logPath);
        PressMenuCommand(d, IDM_VIEW);
        ClickButton(d, IDCANCEL);
      },
      ExportDialogProc, [&](HWND, int) { ++pages; }, state.param());
  EXPECT_EQ(pages, 0);
  // back() needs at least one box, so an empty record ends the test here.
  ASSERT_FALSE(MessageBoxLog().empty());
  EXPECT_EQ(MessageBoxLog().back().text, u"Log file not found!");
}

// The page is up with its track's number, its pictures' place saying that the track is being
// read, before the read has ended; the figures come when it has.
TEST_F(TrackViewDialogTest, OpensBeforeItsTrackIsRead) {
  View({3}, [](HWND d) {
    EXPECT_EQ(ReadWindow(d)->text, u"Track");
    EXPECT_EQ(TextsOf(d), NumberOnly(4));
    EXPECT_TRUE(Reading(d));
    EXPECT_EQ(ReadControl(d, IDC_ALTITUDE_PROFILE)->plot, nullptr);
    WaitForTrack(d);
    EXPECT_EQ(TextsOf(d), kNoNumbers);
    PressTitleOk(d);
  });
  EXPECT_TRUE(MessageBoxLog().empty());
}

// The last track has no end: the page answers "Next", "Previous" and ok while it is read, on a
// clock that never moves (the page waits for no time), and each stops the read, or the page
// could not go on nor end. A step reads the other track.
TEST_F(TrackViewDialogTest, OkPreviousAndNextStopTheReadOfATrackWithoutEnd) {
  VirtualClock clock;
  SetClock(&clock);
  const std::int64_t start = SteadyMilliseconds();
  std::optional<EndlessLastTrack> endless;
  View(
      {0, 3},
      [&](HWND d) {
        WaitForTrack(d);
        EXPECT_EQ(TextsOf(d), kSquareWalk);
        for (int command : {IDM_NEXT, IDM_PREVIOUS}) {
          EXPECT_TRUE(PressMenuCommand(d, command));  // to the track without end
          EXPECT_EQ(TextsOf(d), NumberOnly(4));
          ASSERT_TRUE(endless->WaitForMoreReads(3));
          EXPECT_TRUE(Reading(d));
          Step(d, command);  // round to the first, which reads whole
          EXPECT_EQ(TextsOf(d), kSquareWalk);
        }
        EXPECT_TRUE(PressMenuCommand(d, IDM_NEXT));
        ASSERT_TRUE(endless->WaitForMoreReads(3));
        EXPECT_TRUE(PressTitleOk(d));
        EXPECT_EQ(SteadyMilliseconds(), start);
      },
      {}, [&] { endless.emplace(state.logPath); });  // the list is filled from the log as it is
  endless.reset();
  EXPECT_EQ(pages, 1);
  EXPECT_TRUE(MessageBoxLog().empty());
  // What a stopped read would have told, had it been posted: nothing is left for the page.
  DispatchPostedMessages();
  EXPECT_EQ(SteadyMilliseconds(), start);
}

// Steps faster than the reads: whatever reads were under way or had ended meanwhile, the page
// shows the track it has come to.
TEST_F(TrackViewDialogTest, StepsBeforeTheReadsEndShowTheLastTrackSteppedTo) {
  View({0, 1, 3}, [](HWND d) {
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(PressMenuCommand(d, IDM_NEXT));
    EXPECT_EQ(Text(d, IDC_TRACK_HEADING), u"Track 4");
    WaitForTrack(d);
    EXPECT_EQ(TextsOf(d), kNoNumbers);
    DispatchPostedMessages();
    EXPECT_EQ(TextsOf(d), kNoNumbers);
    PressTitleOk(d);
  });
  EXPECT_TRUE(MessageBoxLog().empty());
}

// A log removed while the page shows a track: the next read says so as the list does, and the
// page stays with the track's number only; a log rewritten with fewer tracks since the list was
// filled: the page says so and goes back to the list.
TEST_F(TrackViewDialogTest, ReadsThatFailAreTold) {
  View({0, 3}, [&](HWND d) {
    WaitForTrack(d);
    std::remove(state.logPath);
    Step(d, IDM_NEXT);
    EXPECT_EQ(TextsOf(d), NumberOnly(4));
    EXPECT_EQ(ReadControl(d, IDC_TRACK_SHAPE)->plot, nullptr);
    EXPECT_FALSE(ReadWindow(d)->ended);
    PressTitleOk(d);
  });
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0].text, u"Log file not found!");

  ResetHeadless();
  WriteFile(state.logPath, ReadFile(kLog));
  bool ended = false;
  View(
      {3},
      [&](HWND d) {
        WaitForTrack(d);
        ended = ReadWindow(d)->ended;
      },
      {}, [&] { WriteFile(state.logPath, "01/06/2023 10.00.00 Start of Log\n"); });
  EXPECT_TRUE(ended);
  ASSERT_EQ(MessageBoxLog().size(), 1u);
  EXPECT_EQ(MessageBoxLog()[0].text, u"The selected tracks are no longer in the track log.");
  EXPECT_EQ(MessageBoxLog()[0].caption, u"Error");
}

}  // namespace

// The bounds of a real figure, each side of its edge: a figure past it, or a climb from or to
// an altitude past it, shows as unknown.
TEST(TrackViewTextsTest, FiguresAtTheBoundsOfReason) {
  constexpr long long kTenYears = 10LL * 366 * 24 * 3600;
  struct Case {
    const char* what;
    std::optional<long long> seconds;
    std::optional<double> lowest, highest;
    const char* duration;
    const char* ascent;
  };
  const Case cases[] = {
      {"ten years to the second", kTenYears, 100.0, 200.0, "87840:00:00", "50 m"},
      {"a second past ten years", kTenYears + 1, 100.0, 200.0, "-", "50 m"},
      {"the lowest out of reason", 60, -1001.0, 200.0, "0:01:00", "-"},
      {"the highest out of reason", 60, 100.0, 100001.0, "0:01:00", "-"},
      {"both at their bounds", 60, -1000.0, 100000.0, "0:01:00", "50 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TrackOverview track;
    track.figures.fixes = 2;
    track.figures.seconds = c.seconds;
    track.figures.lowest = c.lowest;
    track.figures.highest = c.highest;
    track.figures.ascent = 50;
    const TrackViewTexts texts = DescribeTrack(track);
    EXPECT_EQ(texts.duration, c.duration);
    EXPECT_EQ(texts.ascent, c.ascent);
  }
}
