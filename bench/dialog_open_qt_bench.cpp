// How long the export dialog takes to open on a log of 100,000 tracks in the Qt view
// (offscreen): from the command to the page on top, laid out and drawn once. With a LOG, the
// page opens once on that log (not written, not removed), for the peak memory of a big one.
// Usage: dialog-open-qt-bench [TRACKS] | dialog-open-qt-bench --log LOG
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/process_state.h"
#include "many_tracks_log.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/view.h"
#include "platform/qt/dialog_page.h"
#include "platform/qt/qt_view.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "ui/export_dialog.h"
#include "ui/run_dialog.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const bool given = argc > 2 && std::string(argv[1]) == "--log";
  const int tracks = argc > 1 && !given ? std::atoi(argv[1]) : 100000;
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  InstallProgramResources();
  ProgramState state;  // as start-up makes it
  state.appInstance = GetModuleHandleW(nullptr);
  const std::string path = given ? std::string(argv[2]) : WriteTracks(tracks);
  std::snprintf(state.logPath, sizeof state.logPath, "%s", path.c_str());
  QtDialogView view;
  SetDialogView(&view);
  std::chrono::steady_clock::time_point start;
  QObject::connect(&view, &QtDialogView::pageOpened, &view, [&](DialogPage* page) {
    page->grab();  // drawn once
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("opened and drawn in %.3f s\n", seconds);
    QTimer::singleShot(0, page, [page] { EndDialog(page->dialog(), 2); });
  });
  for (int i = 0; i < (given ? 1 : 5); ++i) {
    start = std::chrono::steady_clock::now();
    RunDialog(state.appInstance, IDD_EXPORT, ExportDialogProc, reinterpret_cast<LPARAM>(&state));
  }
  SetDialogView(nullptr);
  if (!given) std::remove(path.c_str());
  return 0;
}
