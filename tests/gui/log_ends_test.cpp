// However the log ends, a run in the real program appends its lines after it and deletes no
// complete line: before it appends, only a last line of fewer than five words is cut, and
// a complete last line gets its line feed; CR, LF and CRLF all end a line.
#include <QtTest>
#include <string>
#include <vector>

#include "gui_test.h"
#include "scripted_program.h"

namespace {

const std::string kStart = "01/03/2009 10.00.00 Start of Log";
const std::string kFix = "01/03/2009 10.00.01 45.000000 9.000000 100";
const std::string kFour = "06/03/2009 09.00.01 46.2 9.2\n";
const std::string kLast = "06/03/2009 09.00.02 46.2 9.2 201";

struct Case {
  const char* name;
  std::string before, kept;
};

}  // namespace

class LogEndsTest : public GuiTest {
  Q_OBJECT

 private slots:
  void eachRunIsATrackOfItsOwnAndNoCompleteLineGoes() {
    const Case cases[] = {
        {"LF line ends", kStart + "\n" + kFix + "\n", kStart + "\n" + kFix + "\n"},
        {"CR line ends", kStart + "\r" + kFix + "\r", kStart + "\r" + kFix + "\r"},
        {"CRLF line ends", kStart + "\r\n" + kFix + "\r\n", kStart + "\r\n" + kFix + "\r\n"},
        {"no line feed after the last line", kStart + "\n" + kFix, kStart + "\n" + kFix + "\n"},
        {"CR line ends, none after the last line", kStart + "\r" + kFix,
         kStart + "\r" + kFix + "\n"},
        {"a torn last line", kStart + "\n" + kFix + "\n01/03/2009 10.0",
         kStart + "\n" + kFix + "\n"},
        {"a torn last line after CR", kStart + "\r01/03/2009 10.00.02 45.0", kStart + "\r"},
        // The last line is judged by itself, whatever a line before it holds.
        {"a complete last line after a four-word line", kStart + "\n" + kFour + kLast,
         kStart + "\n" + kFour + kLast + "\n"},
        {"a torn last line after a four-word line", kStart + "\n" + kFour + "06/03/2009 09.0",
         kStart + "\n" + kFour},
    };
    ScriptedProgram program;
    std::vector<std::string> after;
    program.harness.OnOpened(IDD_MAIN, [&](DialogPage* page) {
      TickLog(program.harness.view, page);
      for (const Case& c : cases) {
        WriteFile(program.LogPath(), c.before);
        StartRun(page);
        LogFixes(*program.script, {100, 101});
        StopRun(page);
        after.push_back(ReadFile(program.LogPath()));
      }
      QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);  // "Quit"
    });
    QCOMPARE(program.Run(), 0);
    QCOMPARE(after.size(), std::size(cases));
    for (std::size_t i = 0; i < after.size(); ++i) {
      const Case& c = cases[i];
      QVERIFY2(after[i].starts_with(c.kept), c.name);
      const QString added = QString::fromStdString(after[i].substr(c.kept.size()));
      QVERIFY2(RunLines({100, 101}).match(added).hasMatch(), qPrintable(c.name + (": " + added)));
    }
  }
};

LODRIN_GUI_TEST_MAIN(LogEndsTest)
#include "log_ends_test.moc"
