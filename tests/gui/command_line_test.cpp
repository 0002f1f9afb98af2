// The program's command line through its process: --help and --version answer with no
// display at all, anything else is refused with the usage, and with no display to reach the
// program says so in one line and ends with 1 (Qt alone would abort).
#include <QProcess>
#include <QtTest>

#include "gui_test.h"
#include "support/temp_dir.h"

namespace {

const QString kNoDisplay = QStringLiteral(
    "lodrin: no display: neither DISPLAY nor WAYLAND_DISPLAY is set (QT_QPA_PLATFORM=offscreen "
    "runs without one)\n");

struct CommandCase {
  const char* name;
  QStringList arguments;
  QString platform;  // QT_QPA_PLATFORM, unset when empty
  QString display;   // DISPLAY, unset when empty
  int status;
  QString out;  // the whole of standard output, or its start when startsWith
  QString err;  // likewise standard error
  bool startsWith = false;
};

const QString kUsageStart = QStringLiteral("usage: lodrin [--help | --version]\n");

std::vector<CommandCase> Cases() {
  const QString xcb = QStringLiteral("xcb");
  const QString version = QStringLiteral("Lodrin 1.2\n");
  const QString unknown = QStringLiteral("lodrin: unknown argument: ");
  return {
      {"Version", {"--version"}, {}, {}, 0, version, {}},
      {"VersionOnX11Platform", {"--version"}, xcb, {}, 0, version, {}},
      {"Help", {"--help"}, {}, {}, 0, kUsageStart, {}, true},
      {"ShortHelp", {"-h"}, xcb, {}, 0, kUsageStart, {}, true},
      {"UnknownOption",
       {"--frobnicate"},
       {},
       {},
       2,
       {},
       unknown + "--frobnicate\n" + kUsageStart,
       true},
      {"QtOption",
       {"-platform", "offscreen"},
       {},
       {},
       2,
       {},
       unknown + "-platform\n" + kUsageStart,
       true},
      {"AfterVersion", {"--version", "now"}, {}, {}, 2, {}, unknown + "now\n" + kUsageStart, true},
      {"EmptyArgument", {""}, {}, {}, 2, {}, unknown + "\n" + kUsageStart, true},
      {"NoDisplay", {}, {}, {}, 1, {}, kNoDisplay},
      {"NoDisplayOnX11Platform", {}, xcb, {}, 1, {}, kNoDisplay},
      {"UnknownPlatform",
       {},
       QStringLiteral("nosuchplatform"),
       {},
       1,
       {},
       QStringLiteral("lodrin: the window's platform QT_QPA_PLATFORM=nosuchplatform could not "
                      "start\n")},
      {"UnreachableDisplay",
       {},
       xcb,
       QStringLiteral(":9876"),
       1,
       {},
       QStringLiteral("lodrin: the display could not be opened (DISPLAY=:9876)\n")},
  };
}

}  // namespace

class CommandLineTest : public GuiTest {
  Q_OBJECT

 private slots:
  void answersWithoutADisplay_data() {
    QTest::addColumn<int>("index");
    for (std::size_t i = 0; i < Cases().size(); ++i) {
      QTest::newRow(Cases()[i].name) << static_cast<int>(i);
    }
  }
  void answersWithoutADisplay() {
    QFETCH(int, index);
    const CommandCase c = Cases()[static_cast<std::size_t>(index)];
    TempDir runtime;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
      environment.remove(QString::fromLatin1(name));
    }
    if (!c.platform.isEmpty()) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), c.platform);
    if (!c.display.isEmpty()) environment.insert(QStringLiteral("DISPLAY"), c.display);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(runtime.path()));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(LODRIN_EXECUTABLE), c.arguments);
    QVERIFY(program.waitForFinished(kRunTimeoutMs));
    // Ended by itself, never by SIGABRT.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), c.status);
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    if (c.startsWith) {
      QVERIFY2(out.startsWith(c.out), qPrintable(out));
      QVERIFY2(err.startsWith(c.err), qPrintable(err));
      // Whatever answers the usage answers all of it, on one stream only.
      QVERIFY(out.isEmpty() || err.isEmpty());
    } else {
      QCOMPARE(out, c.out);
      QCOMPARE(err, c.err);
    }
  }

  // What --help promises: what the program does, its receivers, its log, its manual.
  void helpSaysWhatMatters() {
    QProcess program;
    program.start(QStringLiteral(LODRIN_EXECUTABLE), {QStringLiteral("--help")});
    QVERIFY(program.waitForFinished(kRunTimeoutMs));
    const QString help = QString::fromUtf8(program.readAllStandardOutput());
    for (const char* said :
         {"GPS", "LODRIN_GPS", "sim", "gps_data.txt", "~/.local/share/lodrin/", "man lodrin"}) {
      QVERIFY2(help.contains(QString::fromLatin1(said)), said);
    }
    // Short: one screen of a terminal.
    QVERIFY(help.count(QLatin1Char('\n')) <= 12);
  }
};

LODRIN_GUI_TEST_MAIN(CommandLineTest)
#include "command_line_test.moc"
