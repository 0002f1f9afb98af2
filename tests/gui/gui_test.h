// The base and the main() of every Qt Test program of the view. Each program checks first that
// a font is installed, and each test function starts from the platform's hooks as a fresh
// process has them; a program's own set-up goes into SetUp and TearDown, which run inside.
#pragma once

#include <QApplication>
#include <QFontDatabase>
#include <QObject>
#include <QProcess>
#include <QtTest>
#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/kernel.h"
#include "resources/program_resources.h"
#include "support/config_dir.h"
#include "support/no_desktop_buses.h"
#include "support/runtime_dir.h"
#include "support/temp_dir.h"
#include "support/test_program_state.h"

class GuiTest : public QObject {
  Q_OBJECT

 protected:
  // Before and after each test function.
  virtual void SetUp() {}
  virtual void TearDown() {}

 private slots:
  // Without a font every text is drawn as empty boxes, and nothing else complains.
  void aFontIsInstalled() {
    QVERIFY2(!QFontDatabase::families().isEmpty(), "no font found: install fonts-dejavu-core");
  }

  // A configuration folder of its own too: no test function meets the settings another one
  // chose, nor the user's.
  void init() {
    ResetPlatformHooks();
    config_.emplace();
    SetUp();
  }
  void cleanup() {
    TearDown();
    config_.reset();
    ResetPlatformHooks();
  }

 private:
  std::optional<ScopedConfigDir> config_;
};

// Offscreen unless told otherwise, no desktop buses, a private runtime folder (so that no
// single-instance socket meets another test's or the user's), and the C locale for numbers and
// the program's resources, as the program has them.
#define LODRIN_GUI_TEST_MAIN(TestClass)        \
  int main(int argc, char** argv) {            \
    setenv("QT_QPA_PLATFORM", "offscreen", 0); \
    PointDesktopBusesNowhere();                \
    ScopedRuntimeDir runtime;                  \
    QApplication app(argc, argv);              \
    std::setlocale(LC_NUMERIC, "C");           \
    InstallProgramResources();                 \
    TestClass test;                            \
    return QTest::qExec(&test, argc, argv);    \
  }

// How long anything the real program does may take: a start, a run, an end.
inline constexpr int kRunTimeoutMs = 30000;

// The real program's start-up finds its log beside itself: in the folder, for as long as this
// lives.
class ProgramInFolder {
 public:
  explicit ProgramInFolder(const TempDir& dir) {
    SetModuleFileNameOverride(QString::fromStdString(dir.File("lodrin")).toStdU16String());
  }
  ~ProgramInFolder() { SetModuleFileNameOverride(std::nullopt); }
  ProgramInFolder(const ProgramInFolder&) = delete;
  ProgramInFolder& operator=(const ProgramInFolder&) = delete;
};

// Reads the process's output into output until it holds the text, or the time is up.
inline bool WaitForOutput(QProcess& process, QByteArray& output, const char* text) {
  QDeadlineTimer deadline(kRunTimeoutMs);
  while (!output.contains(text)) {
    const bool more = process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    output += process.readAll();
    if (!more) return output.contains(text);
  }
  return true;
}

// The log's lines, without their line ends.
inline QStringList LogLines(const std::string& path) {
  return QString::fromStdString(ReadFile(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
