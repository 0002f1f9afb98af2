// The real program (its start-up, main dialog and pages in the Qt view) on virtual time with
// a scripted receiver, its log in a folder of its own: for GUI tests of logging runs whose
// fixes the test chooses. The test acts as the user from inside the pages, with real clicks.
// Start-up registers its window class once per process: one Run per test program.
#pragma once

#include <QCheckBox>
#include <QtTest>
#include <memory>
#include <string>

#include "gui_test.h"
#include "platform/gps/scripted_receiver.h"
#include "platform/kernel.h"
#include "resources/resource_ids.h"
#include "support/temp_dir.h"
#include "ui/startup.h"
#include "view_harness.h"

class ScriptedProgram {
 public:
  ScriptedProgram() {
    SetClock(&clock);
    SetReceiverOverride([s = script] { return s; });
  }
  ~ScriptedProgram() {
    SetReceiverOverride({});
    SetClock(nullptr);
  }
  ScriptedProgram(const ScriptedProgram&) = delete;
  ScriptedProgram& operator=(const ScriptedProgram&) = delete;

  // LodrinMain, with the acts given to harness.OnOpened.
  int Run() { return LodrinMain(GetModuleHandleW(nullptr)); }
  std::string LogPath() const { return dir.File("gps_data.txt"); }

  TempDir dir;
  ProgramInFolder program{dir};
  VirtualClock clock;
  std::shared_ptr<ScriptedReceiver> script = std::make_shared<ScriptedReceiver>();
  ViewHarness harness;
};

// "Log" ticked, on a window that is shown.
inline void TickLog(QtDialogView& view, DialogPage* page) {
  QVERIFY(QTest::qWaitForWindowExposed(view.window()));
  QTest::mouseClick(ControlOf(page, IDC_LOG), Qt::LeftButton);
  QTRY_VERIFY(ControlOf<QCheckBox>(page, IDC_LOG)->isChecked());
}

// Queues the fixes and waits until the worker has logged them, finding no fix from then on.
// The count is read once the fixes are queued: the worker may poll any number of times
// between a read before and the queueing. The polls answered after the count take the fixes
// (a poll under way may take the first), and once one more poll has been answered the last
// fix's cycle is over.
inline void LogFixes(ScriptedReceiver& script, std::initializer_list<float> altitudes) {
  for (float altitude : altitudes) script.PushFix(45.5, 9.25, altitude);
  const int polls = script.Polls();
  QTRY_VERIFY(script.Polls() > polls + static_cast<int>(altitudes.size()));
}

inline void StartRun(DialogPage* page) {
  QTest::mouseClick(ControlOf(page, IDC_START), Qt::LeftButton);
  QTRY_VERIFY(ControlOf(page, IDC_STOP)->isEnabled());
}

inline void StopRun(DialogPage* page) {
  QTest::mouseClick(ControlOf(page, IDC_STOP), Qt::LeftButton);
  QTRY_VERIFY(ControlOf(page, IDC_START)->isEnabled());
}

// The lines of a run that logged fixes of those altitudes at 45.5, 9.25, whatever their
// stamps: its start line, then its fixes.
inline QRegularExpression RunLines(std::initializer_list<int> altitudes) {
  const QString stamp = QStringLiteral(R"(\d\d/\d\d/\d{4} \d\d\.\d\d\.\d\d)");
  QString pattern = QStringLiteral("^") + stamp + QStringLiteral(" Start of Log\\n");
  for (int altitude : altitudes) {
    pattern += stamp + QStringLiteral(" 45\\.500000 9\\.250000 %1\\n").arg(altitude);
  }
  return QRegularExpression(pattern + QStringLiteral("$"));
}
