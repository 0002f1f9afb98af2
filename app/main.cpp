// The program: its resources installed, the Qt view attached to the dialog model, then the
// program's own start-up.
#include <QApplication>
#include <clocale>

#include "platform/desktop_id.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/view.h"
#include "platform/qt/qt_view.h"
#include "platform/qt/termination.h"
#include "resources/program_resources.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
