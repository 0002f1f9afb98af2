// The real program with a logging run that starts by itself: LodrinMain in the Qt view, whose
// main page, once open, gets "1 sec" checked, "Log" ticked and "Start" pressed by real clicks,
// and is then left running until the process is killed (or terminated, which ends the run as
// Quit does). "logging" on standard output says that the run has started.
//
//   lodrin_logging_run FOLDER    the track log is FOLDER/gps_data.txt
#include <QApplication>
#include <QTimer>
#include <QtTest>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "core/tracking_worker.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/view.h"
#include "platform/kernel.h"
#include "platform/qt/dialog_page.h"
#include "platform/qt/qt_view.h"
#include "platform/qt/termination.h"
#include "platform/wide_text.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "ui/startup.h"

namespace {

[[noreturn]] void GiveUp(const char* why) {
  std::fprintf(stderr, "lodrin_logging_run: %s\n", why);
  std::_Exit(3);
}

// Widgets are found by the names the view gives them.
QWidget* ControlOf(DialogPage* page, int id) {
  QWidget* control = page->findChild<QWidget*>(QStringLiteral("control-%1").arg(id));
  if (control == nullptr) GiveUp("a control of the main page is missing");
  return control;
}

void StartLoggedRun(DialogPage* page) {
  const HWND dialog = page->dialog();
  const std::optional<WindowState> interval = ReadControl(dialog, IDC_INTERVAL);
  if (!interval || interval->currentSelection != 0 ||
      std::u16string(IntervalTable[0].text) != u"1 sec") {
    GiveUp("the interval is not \"1 sec\"");
  }
  // "Log", unless the last run left it ticked
  if (ReadControl(dialog, IDC_LOG)->check != BST_CHECKED) {
    QTest::mouseClick(ControlOf(page, IDC_LOG), Qt::LeftButton);
  }
  if (ReadControl(dialog, IDC_LOG)->check != BST_CHECKED) GiveUp("\"Log\" is not ticked");
  QTest::mouseClick(ControlOf(page, IDC_START), Qt::LeftButton);  // "Start"
  if (ReadControl(dialog, IDC_START)->enabled) GiveUp("the run did not start");
  std::printf("logging\n");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lodrin_logging_run FOLDER\n");
    return 2;
  }
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setQuitOnLastWindowClosed(false);
  InstallProgramResources();
  // The log lies beside the program, which is made to lie in the folder.
  SetModuleFileNameOverride(Utf8ToUtf16(std::string(argv[1]) + "/lodrin"));
  QtDialogView view;
  CloseOnTermination(view);
  SetDialogView(&view);
  bool started = false;
  QObject::connect(&view, &QtDialogView::pageOpened, &view, [&started](DialogPage* page) {
    if (page->templateId() != IDD_MAIN || started) return;
    started = true;
    // Once the page's own loop runs.
    QTimer::singleShot(0, page, [page] { StartLoggedRun(page); });
  });
  const int code = LodrinMain(GetModuleHandleW(nullptr));
  SetDialogView(nullptr);
  return code;
}
