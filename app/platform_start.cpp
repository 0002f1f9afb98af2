#include "app/platform_start.h"

#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

struct HeldMessage {
  QtMsgType type;
  // Qt's file, function and category names are literals, which outlive the guard.
  const char* file;
  int line;
  const char* function;
  const char* category;
  QString text;
};

// The handler is a plain function: what it holds lives here, for the guard's lifetime only.
// The X11 plugin's event thread may speak while the application is still being made.
std::mutex& HeldLock() {
  static std::mutex lock;
  return lock;
}
std::vector<HeldMessage>& Held() {
  static std::vector<HeldMessage> held;
  return held;
}

bool Named(const char* name) { return name && *name; }

void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    // Nothing of the program has started yet: nothing to close or save.
    std::fprintf(stderr, "lodrin: %s\n", NoDisplayReason().c_str());
    std::_Exit(1);
  }
  const std::lock_guard<std::mutex> hold(HeldLock());
  Held().push_back({type, context.file, context.line, context.function, context.category, text});
}

}  // namespace

std::string NoDisplayReason() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool x11 = Named(std::getenv("DISPLAY"));
  const bool wayland = Named(std::getenv("WAYLAND_DISPLAY"));
  const bool chosen = Named(platform) && std::strncmp(platform, "xcb", 3) != 0 &&
                      std::strncmp(platform, "wayland", 7) != 0;
  if (chosen)
    return "the window's platform QT_QPA_PLATFORM=" + std::string(platform) + " could not start";
  if (!x11 && !wayland)
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set "
           "(QT_QPA_PLATFORM=offscreen runs without one)";
  std::string shown;
  if (x11) shown = "DISPLAY=" + std::string(std::getenv("DISPLAY"));
  if (wayland)
    shown += (shown.empty() ? "" : ", ") + std::string("WAYLAND_DISPLAY=") +
             std::getenv("WAYLAND_DISPLAY");
  return "the display could not be opened (" + shown + ")";
}

PlatformStartGuard::PlatformStartGuard() : previous_(qInstallMessageHandler(HoldMessage)) {}

PlatformStartGuard::~PlatformStartGuard() {
  qInstallMessageHandler(previous_);
  std::vector<HeldMessage> held;
  {
    const std::lock_guard<std::mutex> hold(HeldLock());
    held.swap(Held());
  }
  for (const HeldMessage& m : held) {
    const QMessageLogContext context(m.file, m.line, m.function, m.category);
    previous_(m.type, context, m.text);
  }
}
