// The main() of a Qt Test program of the view: offscreen unless told otherwise, no desktop
// buses, a private runtime and configuration folder (so that no single-instance socket meets
// another test's or the user's), and the C locale for numbers and the program's resources, as the
// program has them.
#pragma once

#include <QApplication>
#include <QFontDatabase>
#include <QtTest>
#include <clocale>
#include <cstdlib>

#include "resources/program_resources.h"
#include "support/no_desktop_buses.h"
#include "support/runtime_dir.h"

// A configuration folder that cannot be made: no test function meets the settings another
// chose, nor the user's. A test that wants settings kept points the folder elsewhere.
inline void KeepNoSettings() { setenv("XDG_CONFIG_HOME", "/dev/null/no-config", 1); }

// Without a font every text is drawn as empty boxes, and nothing else complains.
#define LODRIN_VERIFY_FONTS() \
  QVERIFY2(!QFontDatabase::families().isEmpty(), "no font found: install fonts-dejavu-core")

#define LODRIN_GUI_TEST_MAIN(TestClass)        \
  int main(int argc, char** argv) {            \
    setenv("QT_QPA_PLATFORM", "offscreen", 0); \
    PointDesktopBusesNowhere();                \
    ScopedRuntimeDir runtime;                  \
    KeepNoSettings();                          \
    QApplication app(argc, argv);              \
    std::setlocale(LC_NUMERIC, "C");           \
    InstallProgramResources();                 \
    TestClass test;                            \
    return QTest::qExec(&test, argc, argv);    \
  }
