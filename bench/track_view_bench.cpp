// How soon the track page opens on one long track, how long its figures and pictures take to
// come, and how well the window answers meanwhile: the one pass over the log, the figures from
// every fix, the shape and the profile thinned for the pictures, on the page's reading thread.
// Headless (the dialog procedure and the model, the page's loop waiting on its posted
// messages), or in the Qt view offscreen, where a zero timer counts the turns of the UI
// thread's event loop and the longest time between two of them while the track is read, and
// the filled page is drawn once. Usage: track-view-bench LOG [headless|qt]; prints, for each of
// five openings, "opened S filled S drawn S wait-ms MS turns N fixes N shape N profile N".
#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <algorithm>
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

using Steady = std::chrono::steady_clock;

double SecondsBetween(Steady::time_point from, Steady::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

struct Opening {
  Steady::time_point start, opened, filled, drawn, lastTurn;
  double longestWait = 0;  // seconds between two turns of the loop, once the page is up
  long turns = 0;
};

bool Filled(HWND dialog) {
  const std::optional<WindowState> fixes = ReadControl(dialog, IDC_FIXES);
  return fixes && !fixes->text.empty();
}

void Report(HWND dialog, const Opening& o) {
  const std::optional<WindowState> fixes = ReadControl(dialog, IDC_FIXES);
  const std::optional<WindowState> shape = ReadControl(dialog, IDC_TRACK_SHAPE);
  const std::optional<WindowState> profile = ReadControl(dialog, IDC_ALTITUDE_PROFILE);
  std::printf(
      "opened %.4f filled %.4f drawn %.4f wait-ms %.2f turns %ld fixes %s shape %zu "
      "profile %zu\n",
      SecondsBetween(o.start, o.opened), SecondsBetween(o.start, o.filled),
      SecondsBetween(o.start, o.drawn), o.longestWait * 1000, o.turns,
      std::string(fixes->text.begin(), fixes->text.end()).c_str(),
      shape->plot ? shape->plot->points.size() : 0,
      profile->plot ? profile->plot->points.size() : 0);
  std::fflush(stdout);
}

// The page's loop, headless: the posted messages as they come, until the page is filled.
void DriveHeadless(HWND dialog, Opening& o) {
  o.opened = Steady::now();
  while (!Filled(dialog)) {
    if (!DispatchPostedMessagesWithin(std::chrono::minutes(5))) break;
  }
  o.filled = o.drawn = Steady::now();
  Report(dialog, o);
  EndDialog(dialog, 1);
}

// In the Qt view: the loop's turns from the page's opening until the figures' label shows what
// the model holds; then the page is drawn once and ended.
void WatchQt(QtDialogView& view, QTimer& turns, Opening& o) {
  QObject::connect(&view, &QtDialogView::pageOpened, &view,
                   [&o](DialogPage*) { o.opened = Steady::now(); });
  QObject::connect(&turns, &QTimer::timeout, &turns, [&o] {
    const Steady::time_point now = Steady::now();
    if (o.turns > 0) o.longestWait = std::max(o.longestWait, SecondsBetween(o.lastTurn, now));
    o.lastTurn = now;
    ++o.turns;
  });
  QObject::connect(&view, &QtDialogView::widgetUpdated, &view, [&view, &turns, &o](QWidget* w) {
    DialogPage* page = view.TopPage();
    auto* label = qobject_cast<QLabel*>(w);
    if (!page || !label || label->objectName() != QStringLiteral("control-%1").arg(IDC_FIXES) ||
        label->text().isEmpty()) {
      return;
    }
    o.filled = Steady::now();
    // The turn that fills the page counts too.
    o.longestWait = std::max(o.longestWait, SecondsBetween(o.lastTurn, o.filled));
    turns.stop();
    // The rest of the fill (the pictures) comes in the same turn: drawn once it is done.
    QTimer::singleShot(0, page, [page, &o] {
      page->grab();
      o.drawn = Steady::now();
      Report(page->dialog(), o);
      EndDialog(page->dialog(), 1);
    });
  });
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
  Opening opening;
  QtDialogView view;
  QTimer turns;
  turns.setInterval(0);
  if (qt) {
    SetDialogView(&view);
    WatchQt(view, turns, opening);
  } else {
    SetDialogDriver([&](HWND dialog, int) { DriveHeadless(dialog, opening); });
  }
  int opened = 0;
  for (int i = 0; i < 5; ++i) {
    opening = Opening{};
    opening.start = Steady::now();
    if (qt) turns.start();
    opened += RunDialog(request.instance, IDD_TRACK_VIEW, TrackViewDialogProc,
                        reinterpret_cast<LPARAM>(&request)) == 1;
  }
  SetDialogView(nullptr);
  return opened == 5 ? 0 : 1;
}
