// The track page in the real program, driven by real clicks: Menu, "Export...", a track
// tapped, "View": the page shows the track's figures and draws its shape and profile, at a
// phone's start size and at 720 x 1440 (with a screenshot of each; again at twice the scale,
// as on a phone's screen); "Next" steps to the other
// selected track; ok goes back to the export page with its selection kept. A test program of
// its own: the program's start-up registers its window class once per process. And the
// figures of hostile logs, each fitting its label at a phone's start size, from the export
// page alone. And a track without end: the page is up saying so while it is read, and "Next"
// and ok answer meanwhile.
#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QtTest>
#include <cstdio>

#include "gui_test.h"
#include "platform/kernel.h"
#include "platform/qt/list_box_widget.h"
#include "platform/qt/plot_widget.h"
#include "resources/resource_ids.h"
#include "support/endless_track.h"
#include "support/temp_dir.h"
#include "support/test_program_state.h"
#include "ui/export_dialog.h"
#include "ui/startup.h"
#include "view_harness.h"

namespace {

// Pixels of the line's blue in the plot's picture: it was drawn, not left blank.
int LinePixels(PlotWidget* plot) {
  const QImage image = plot->pixmap().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (c.blue() > 150 && c.red() < 120 && c.green() < 160) ++count;
    }
  }
  return count;
}

void CheckPlots(DialogPage* page) {
  const qreal ratio = page->window()->devicePixelRatioF();
  const struct {
    int id;
    const char* name;
  } kPlots[] = {{IDC_TRACK_SHAPE, "Track shape"}, {IDC_ALTITUDE_PROFILE, "Altitude profile"}};
  for (const auto& p : kPlots) {
    auto* plot = ControlOf<PlotWidget>(page, p.id);
    QVERIFY(plot);
    // A screen reader finds it as a picture by what it shows.
    QAccessibleInterface* spoken = QAccessible::queryAccessibleInterface(plot);
    QVERIFY(spoken);
    QCOMPARE(spoken->role(), QAccessible::Graphic);
    QCOMPARE(spoken->text(QAccessible::Name), QString::fromLatin1(p.name));
    QTRY_VERIFY(!plot->pixmap().isNull());
    QCOMPARE(plot->pixmap().devicePixelRatio(), ratio);
    QCOMPARE(plot->pixmap().size(), plot->size() * ratio);
    QVERIFY2(LinePixels(plot) > 50, p.name);
  }
}

constexpr int kFigureIds[] = {IDC_FIXES,  IDC_TRACK_DISTANCE, IDC_DURATION, IDC_AVERAGE_SPEED,
                              IDC_LOWEST, IDC_HIGHEST,        IDC_ASCENT};

// The figures of hostile_figures.log's tracks, in kFigureIds' order: the widest real ones
// (the first, the last two) and ones that cannot be real. Its long durations are whole days
// of one season, the same in any zone.
constexpr int kHostileTracks = 9;
const char* const kHostileFigures[kHostileTracks] = {
    "5 | 80015.725 Km | 78888:00:00 | 1.0 Km/h | -1000 m | 100000 m | 202000 m",
    "2 | 0.000 Km | 0:00:02 | 0.0 Km/h | - | - | -",
    "2 | 0.000 Km | 0:00:02 | 0.0 Km/h | - | - | -",
    "2 | 0.000 Km | 0:00:02 | 0.0 Km/h | - | 100 m | -",
    "50 | - | 0:49:00 | - | 10 m | 10 m | 0 m",
    "2 | 10001.966 Km | 0:00:01 | - | 10 m | 10 m | 0 m",
    "2 | 0.011 Km | - | - | 10 m | 10 m | 0 m",
    "2 | 20003.931 Km | 2:00:02 | 9999.2 Km/h | 10 m | 10 m | 0 m",
    "21 | 0.000 Km | 0:20:00 | 0.0 Km/h | -9 m | 100000 m | 1000000 m",
};

}  // namespace

class TrackViewTest : public GuiTest {
  Q_OBJECT

 private slots:
  void viewFromTheExportPage() {
    TempDir dir;
    WriteFile(dir.File("gps_data.txt"), ReadFile(LODRIN_TEST_DATA "/ui/golden/track_view.log"));
    const ProgramInFolder program(dir);
    ViewHarness harness;
    bool viewed = false;
    harness.OnOpened(IDD_MAIN, [&](DialogPage* page) {
      ChooseFromMenu(page, IDM_EXPORT);
      QTRY_VERIFY_WITH_TIMEOUT(viewed, kRunTimeoutMs);
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "Quit"
    });
    harness.OnOpened(IDD_EXPORT, [&](DialogPage* page) {
      QCOMPARE(PartOf(page, "softkey-left")->text(), QStringLiteral("View"));
      AnswerBox(harness.view, QStringLiteral("Select at least one track."), "message-box-ok");
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);
      TapRow(page, IDC_TRACKS, 0);
      TapRow(page, IDC_TRACKS, 3);
      auto* tracks = ControlOf<ListBoxWidget>(page, IDC_TRACKS);
      QTRY_VERIFY(tracks->IsRowSelected(0) && tracks->IsRowSelected(3));
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "View"
      // Back on the export page, its selection as it was.
      QTRY_COMPARE(harness.view.TopPage(), page);
      QVERIFY(tracks->IsRowSelected(0) && tracks->IsRowSelected(3));
      QCOMPARE(SendDlgItemMessageW(page->dialog(), IDC_TRACKS, LB_GETSELCOUNT, 0, 0), 2);
      QTest::mouseClick(ControlOf(page, IDCANCEL), Qt::LeftButton);  // "Exit"
      viewed = true;
    });
    harness.OnOpened(IDD_TRACK_VIEW, [&](DialogPage* page) {
      QWidget* window = harness.view.window();
      QTRY_COMPARE(TextOf(page, IDC_TRACK_HEADING), QStringLiteral("Track 1, 04/06/2023 13.41.13"));
      QCOMPARE(TextOf(page, IDC_FIXES), QStringLiteral("17"));
      QCOMPARE(TextOf(page, IDC_TRACK_DISTANCE), QStringLiteral("0.800 Km"));
      QCOMPARE(TextOf(page, IDC_DURATION), QStringLiteral("0:08:07"));
      QCOMPARE(PartOf(page, "softkey-left")->text(), QStringLiteral("Previous"));
      QCOMPARE(PartOf(page, "softkey-right")->text(), QStringLiteral("Next"));
      for (QSize size : {QSize(360, 480), QSize(720, 1440)}) {
        window->resize(size);
        QTRY_COMPARE(page->size(), size);
        CheckPlots(page);
        QVERIFY(QTest::qWaitForWindowActive(window));
        const qreal ratio = window->devicePixelRatioF();
        QVERIFY(window->grab().save(
            ScreenshotPath(QStringLiteral("track-view-%1x%2%3")
                               .arg(size.width())
                               .arg(size.height())
                               .arg(ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio)))));
      }
      window->resize(360, 480);
      QTest::mouseClick(PartOf(page, "softkey-right"), Qt::LeftButton);  // "Next"
      QTRY_COMPARE(TextOf(page, IDC_FIXES), QStringLiteral("4"));
      QCOMPARE(TextOf(page, IDC_TRACK_DISTANCE), QStringLiteral("0.111 Km"));
      QTest::mouseClick(PartOf(page, "title-ok"), Qt::LeftButton);
    });
    const int code = LodrinMain(GetModuleHandleW(nullptr));
    QCOMPARE(code, 0);
    QVERIFY(viewed);
  }

  // Figures of hostile logs: each fits its label at a phone's start size, the widest real
  // ones included, and one that cannot be real shows as unknown.
  void figuresFitTheirLabels() {
    TempDir dir;
    TestProgramState state;
    std::snprintf(state.logPath, sizeof state.logPath, "%s", dir.File("gps_data.txt").c_str());
    WriteFile(state.logPath, ReadFile(LODRIN_TEST_DATA "/ui/golden/hostile_figures.log"));
    ViewHarness harness;
    harness.view.window()->resize(360, 480);
    int tracksSeen = 0;
    harness.OnOpened(IDD_TRACK_VIEW, [&](DialogPage* page) {
      QTRY_COMPARE(page->size(), QSize(360, 480));
      for (int track = 0; track < kHostileTracks; ++track) {
        const QString heading = QStringLiteral("Track %1,").arg(track + 1);
        QTRY_VERIFY(TextOf(page, IDC_TRACK_HEADING).startsWith(heading));
        QStringList texts;
        for (int id : kFigureIds) {
          auto* label = ControlOf<QLabel>(page, id);
          QVERIFY(label);
          const QString text = label->text();
          texts << text;
          const int needed = QFontMetrics(label->font()).horizontalAdvance(text);
          const int room = label->contentsRect().width();
          QVERIFY2(
              needed <= room,
              qPrintable(
                  QStringLiteral("%1 %2: %3 px in %4").arg(heading, text).arg(needed).arg(room)));
        }
        QCOMPARE(texts.join(QStringLiteral(" | ")), QString::fromUtf8(kHostileFigures[track]));
        ++tracksSeen;
        QTest::mouseClick(PartOf(page, "softkey-right"), Qt::LeftButton);  // "Next"
      }
      QTest::mouseClick(PartOf(page, "title-ok"), Qt::LeftButton);
    });
    harness.Run(
        IDD_EXPORT, ExportDialogProc,
        [&](DialogPage* page) {
          QTest::mouseClick(ControlOf(page, IDC_SELECT_ALL), Qt::LeftButton);
          QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "View"
          QTRY_COMPARE(harness.view.TopPage(), page);
          QTest::mouseClick(ControlOf(page, IDCANCEL), Qt::LeftButton);  // "Exit"
        },
        state.param());
    QCOMPARE(tracksSeen, kHostileTracks);
  }

  void aTrackWithoutEndIsAnswered() {
    TempDir dir;
    TestProgramState state;
    std::snprintf(state.logPath, sizeof state.logPath, "%s", dir.File("gps_data.txt").c_str());
    WriteFile(state.logPath, ReadFile(LODRIN_TEST_DATA "/ui/golden/track_view.log"));
    std::optional<EndlessLastTrack> endless;
    ViewHarness harness;
    bool viewed = false;
    harness.OnOpened(IDD_TRACK_VIEW, [&](DialogPage* page) {
      const QString first = QStringLiteral("Track 1, 04/06/2023 13.41.13");
      QTRY_COMPARE(TextOf(page, IDC_TRACK_HEADING), first);
      auto* shape = ControlOf<PlotWidget>(page, IDC_TRACK_SHAPE);
      for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(PartOf(page, "softkey-right"), Qt::LeftButton);  // "Next"
        QTRY_COMPARE(TextOf(page, IDC_TRACK_HEADING), QStringLiteral("Track 4"));
        QTRY_VERIFY(shape->data() && shape->data()->note == u"Reading the track...");
        QVERIFY(endless->WaitForMoreReads(3));
        if (round == 0) {
          QTest::mouseClick(PartOf(page, "softkey-right"), Qt::LeftButton);  // round to the first
          QTRY_COMPARE(TextOf(page, IDC_TRACK_HEADING), first);
          QTRY_VERIFY(shape->data() && !shape->data()->points.empty());
        }
      }
      QTest::mouseClick(PartOf(page, "title-ok"), Qt::LeftButton);
    });
    harness.Run(
        IDD_EXPORT, ExportDialogProc,
        [&](DialogPage* page) {
          endless.emplace(state.logPath);
          TapRow(page, IDC_TRACKS, 0);
          TapRow(page, IDC_TRACKS, 3);
          QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "View"
          QTRY_COMPARE(harness.view.TopPage(), page);
          viewed = true;
          QTest::mouseClick(ControlOf(page, IDCANCEL), Qt::LeftButton);  // "Exit"
        },
        state.param());
    QVERIFY(viewed);
  }
};

LODRIN_GUI_TEST_MAIN(TrackViewTest)
#include "track_view_test.moc"
