// Tracks removed in the real program's export dialog while a run logs: a removal of other
// tracks leaves the running track whole and in one piece; a removal of the running track
// itself leaves the run a fresh track for its later fixes, never the track before it.
#include <QListView>
#include <QtTest>
#include <string>

#include "gui_test.h"
#include "scripted_program.h"

namespace {

const std::string kFirst =
    "01/03/2009 10.00.00 Start of Log\n"
    "01/03/2009 10.00.01 45.000000 9.000000 100\n";
const std::string kSecond =
    "02/03/2009 10.00.00 Start of Log\n"
    "02/03/2009 10.00.01 45.000000 9.000000 100\n";

// The row of the list that shows that text at its start, or -1.
int RowStartingWith(DialogPage* page, const QString& text) {
  const QAbstractItemModel* rows = ControlOf<QListView>(page, IDC_TRACKS)->model();
  for (int row = 0; row < rows->rowCount(); ++row) {
    if (rows->data(rows->index(row, 0)).toString().startsWith(text)) return row;
  }
  return -1;
}

// Menu, "Export...", the track that the row starting with text shows, "Remove", confirmed;
// then "Exit".
void RemoveTrack(ScriptedProgram& program, DialogPage* main, const QString& text) {
  bool removed = false;
  program.harness.OnOpened(IDD_EXPORT, [&](DialogPage* page) {
    QTRY_VERIFY(RowStartingWith(page, text) >= 0);
    const int rows = ControlOf<QListView>(page, IDC_TRACKS)->model()->rowCount();
    TapRow(page, IDC_TRACKS, RowStartingWith(page, text));
    QTRY_COMPARE(SendDlgItemMessageW(page->dialog(), IDC_TRACKS, LB_GETSELCOUNT, 0, 0), 1);
    AnswerBox(program.harness.view, QStringLiteral("Do you want to remove the selected tracks?"),
              "message-box-ok");
    QTest::mouseClick(ControlOf(page, IDC_REMOVE), Qt::LeftButton);
    QTRY_COMPARE(ControlOf<QListView>(page, IDC_TRACKS)->model()->rowCount(), rows - 1);
    QCOMPARE(RowStartingWith(page, text), -1);
    QTest::mouseClick(ControlOf(page, IDCANCEL), Qt::LeftButton);  // "Exit"
    removed = true;
  });
  ChooseFromMenu(main, IDM_EXPORT);
  QTRY_VERIFY(removed);
}

}  // namespace

class RunningTrackRemovalTest : public GuiTest {
  Q_OBJECT

 private slots:
  void theRunGoesOnInATrackOfItsOwn() {
    ScriptedProgram program;
    WriteFile(program.LogPath(), kFirst + kSecond);
    std::string afterOthersGone, atTheEnd;
    program.harness.OnOpened(IDD_MAIN, [&](DialogPage* page) {
      TickLog(program.harness.view, page);
      StartRun(page);
      LogFixes(*program.script, {1, 2});
      RemoveTrack(program, page, QStringLiteral("01/03/2009"));
      LogFixes(*program.script, {3});
      afterOthersGone = ReadFile(program.LogPath());
      // The running track is the one that the virtual clock's start stamps.
      RemoveTrack(program, page, QStringLiteral("05/03/2009 14.07.09"));
      LogFixes(*program.script, {4, 5});
      StopRun(page);
      atTheEnd = ReadFile(program.LogPath());
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "Quit"
    });
    QCOMPARE(program.Run(), 0);
    QVERIFY(afterOthersGone.starts_with(kSecond));
    const QString running = QString::fromStdString(afterOthersGone.substr(kSecond.size()));
    QVERIFY2(RunLines({1, 2, 3}).match(running).hasMatch(), qPrintable(running));
    QVERIFY(running.startsWith(QStringLiteral("05/03/2009 14.07.09 Start of Log\n")));
    QVERIFY(atTheEnd.starts_with(kSecond));
    const QString fresh = QString::fromStdString(atTheEnd.substr(kSecond.size()));
    QVERIFY2(RunLines({4, 5}).match(fresh).hasMatch(), qPrintable(fresh));
    // The fresh track starts with its first fix.
    QCOMPARE(fresh.section(QLatin1Char('\n'), 0, 0).left(19),
             fresh.section(QLatin1Char('\n'), 1, 1).left(19));
  }
};

LODRIN_GUI_TEST_MAIN(RunningTrackRemovalTest)
#include "running_track_removal_test.moc"
