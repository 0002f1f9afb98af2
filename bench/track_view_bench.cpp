// How long the track page takes to open on one track of a million fixes: the one pass over
// the log, the figures from every fix, the shape and the profile thinned for the pictures.
// Headless (the dialog procedure and the model), then in the Qt view offscreen, laid out and
// drawn once. Usage: track-view-bench LOG [headless|qt]; prints the seconds of each of five
// openings and the points that the pictures got.
#include <QApplication>
#include <QTimer>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/view.h"
#include "platform/qt/dialog_page.h"
#include "platform/qt/qt_view.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "ui/run_dialog.h"
#include "ui/track_view_dialog.h"

namespace {

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void Report(HWND dialog, double seconds) {
  const std::optional<WindowState> fixes = ReadControl(dialog, IDC_FIXES);
  const std::optional<WindowState> shape = ReadControl(dialog, IDC_TRACK_SHAPE);
  const std::optional<WindowState> profile = ReadControl(dialog, IDC_ALTITUDE_PROFILE);
  std::printf("opened in %.3f s: %s fixes, %zu shape points, %zu profile points\n", seconds,
              std::string(fixes->text.begin(), fixes->text.end()).c_str(),
              shape->plot ? shape->plot->points.size() : 0,
              profile->plot ? profile->plot->points.size() : 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: track-view-bench LOG [headless|qt]\n");
    return 2;
  }
  const bool qt = argc > 2 && std::strcmp(argv[2], "qt") == 0;
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  InstallProgramResources();
  TrackViewRequest request;
  request.instance = GetModuleHandleW(nullptr);
  request.logPath = argv[1];
  request.tracks = {0};
  std::chrono::steady_clock::time_point start;
  QtDialogView view;
  if (qt) {
    SetDialogView(&view);
    QObject::connect(&view, &QtDialogView::pageOpened, &view, [&](DialogPage* page) {
      page->grab();  // laid out and drawn once
      Report(page->dialog(), SecondsSince(start));
      QTimer::singleShot(0, page, [page] { EndDialog(page->dialog(), 1); });
    });
  } else {
    SetDialogDriver([&](HWND dialog, int) {
      Report(dialog, SecondsSince(start));
      EndDialog(dialog, 1);
    });
  }
  int opened = 0;
  for (int i = 0; i < 5; ++i) {
    start = std::chrono::steady_clock::now();
    opened += RunDialog(request.instance, IDD_TRACK_VIEW, TrackViewDialogProc,
                        reinterpret_cast<LPARAM>(&request)) == 1;
  }
  SetDialogView(nullptr);
  return opened == 5 ? 0 : 1;
}
