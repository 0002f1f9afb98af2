/*
 * Turns SIGTERM and SIGINT into RequestQuit on the view's thread through a pipe: the handler
 * writes a byte, and the notifier's slot empties the pipe before asking.
 */
#include "platform/qt/termination.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

#include "platform/qt/qt_view.h"

namespace {

// The handler may only write: the byte wakes the UI thread through the notifier.
int wakeFds[2] = {-1, -1};

void OnSignal(int) {
  const char byte = 't';
  (void)!write(wakeFds[1], &byte, 1);
}

}  // namespace

void CloseOnTermination(QtDialogView& view) {
  // A second call finds the pipe open and leaves. Non-blocking ends keep a full pipe from stalling
  // the handler and let the read loop end.
  if (wakeFds[0] >= 0 || pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, &view);
  QObject::connect(notifier, &QSocketNotifier::activated, &view, [&view] {
    char bytes[16];
    while (read(wakeFds[0], bytes, sizeof bytes) > 0) {
    }
    view.RequestQuit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}
