// The program: its arguments answered, its resources installed, the Qt view attached to the
// dialog model, then the program's own start-up.
#include <QApplication>
#include <clocale>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/platform_start.h"
#include "platform/desktop_id.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/view.h"
#include "platform/qt/qt_view.h"
#include "platform/qt/termination.h"
#include "platform/time_zone.h"
#include "resources/program_resources.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  LoadLocalTimeZoneOnce();
  // --help and --version need no display, so they are answered before Qt looks for one.
  if (const std::optional<int> answered = AnswerCommandLine(argc, argv)) return *answered;
  std::unique_ptr<QApplication> app;
  {
    const PlatformStartGuard guard;
    app = std::make_unique<QApplication>(argc, argv);
  }
  // QApplication takes the user's locale; coordinates are printed and scanned, and the log
  // written, with a full stop whatever the locale ("45.5", never "45,5").
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QStringLiteral("Lodrin"));
  // The desktop entry's name: a Wayland shell finds the window's launcher and icon by it.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopId));
  QApplication::setQuitOnLastWindowClosed(false);
  InstallProgramResources();
  QtDialogView view;
  CloseOnTermination(view);
  SetDialogView(&view);
  const int code = LodrinMain(GetModuleHandleW(nullptr));
  SetDialogView(nullptr);
  return code;
}
