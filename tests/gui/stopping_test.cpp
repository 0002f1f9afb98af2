// "Stopping..." is painted before the UI thread waits for the worker to end, whichever way
// the run is stopped: Stop, Quit or the title bar's ok. The worker is held in a poll until the
// stop request comes, and looks then at what the status has been painted with.
#include <QLabel>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include "gui_test.h"
#include "platform/dialog/user_actions.h"
#include "platform/gps/scripted_receiver.h"
#include "resources/resource_ids.h"
#include "support/test_program_state.h"
#include "ui/main_dialog.h"
#include "view_harness.h"

namespace {

// The texts a label was painted with, in order; read from any thread.
class PaintRecorder : public QObject {
 public:
  explicit PaintRecorder(QLabel* label) : label_(label) { label->installEventFilter(this); }
  QStringList Painted() const {
    std::lock_guard lock(mutex_);
    return painted_;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == label_ && event->type() == QEvent::Paint) {
      std::lock_guard lock(mutex_);
      painted_ << label_->text();
    }
    return false;
  }

 private:
  QLabel* label_;
  mutable std::mutex mutex_;
  QStringList painted_;
};

enum class WayOut { Stop, Quit, TitleOk };

}  // namespace

class StoppingTest : public GuiTest {
  Q_OBJECT

 protected:
  void SetUp() override {
    state.emplace();
    SetClock(&clock_);
  }
  void TearDown() override { state.reset(); }

 private slots:
  void stoppingIsPaintedBeforeTheWorkerEnds_data() {
    QTest::addColumn<WayOut>("way");
    QTest::newRow("Stop") << WayOut::Stop;
    QTest::newRow("Quit") << WayOut::Quit;
    QTest::newRow("TitleOk") << WayOut::TitleOk;
  }
  void stoppingIsPaintedBeforeTheWorkerEnds() {
    QFETCH(WayOut, way);
    auto script = std::make_shared<ScriptedReceiver>();
    script->WhenEmpty({ERROR_SUCCESS, ScriptedReceiver::Record(45.5, 9.25)});
    SetReceiverOverride([script] { return script; });
    std::unique_ptr<PaintRecorder> recorder;
    std::atomic<bool> held{false};
    QStringList paintedWhileHeld;
    script->OnPoll([&](int poll) {
      if (poll != 1) return;
      held = true;
      // Bounded, so that a failing test cannot hang.
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!state->WorkerParams.stopRequested.load() &&
             std::chrono::steady_clock::now() < limit) {
        std::this_thread::yield();
      }
      paintedWhileHeld = recorder->Painted();
    });
    ViewHarness harness;
    harness.Run(
        IDD_MAIN, MainDialogProc,
        [&](DialogPage* page) {
          recorder = std::make_unique<PaintRecorder>(ControlOf<QLabel>(page, IDC_STATUS));
          // Acted on as a user acts: on a window that is shown, and on the run once the page shows
          // it. The worker can reach its held poll before the loop has run once after the click;
          // then the page still had Stop disabled (the click was lost) and the window was not yet
          // exposed (nothing could be painted).
          QVERIFY(QTest::qWaitForWindowExposed(harness.view.window()));
          QTest::mouseClick(ControlOf(page, IDC_START), Qt::LeftButton);
          QTRY_VERIFY(held.load());
          QTRY_VERIFY(ControlOf(page, IDC_STOP)->isEnabled());
          switch (way) {
            case WayOut::Stop:
              QTest::mouseClick(ControlOf(page, IDC_STOP), Qt::LeftButton);
              QTRY_COMPARE(ControlOf<QLabel>(page, IDC_STATUS)->text(), QStringLiteral("GPS off"));
              PressMenuCommand(page->dialog(), IDM_QUIT);
              break;
            case WayOut::Quit:
              QTest::mouseClick(PartOf(page, "softkey-left"), Qt::LeftButton);
              break;
            case WayOut::TitleOk:
              QTest::mouseClick(PartOf(page, "title-ok"), Qt::LeftButton);
              break;
          }
        },
        state->param());
    QVERIFY(!paintedWhileHeld.isEmpty());
    QCOMPARE(paintedWhileHeld.last(), QStringLiteral("Stopping..."));
    QVERIFY(!paintedWhileHeld.contains(QStringLiteral("GPS off")));
  }

 private:
  VirtualClock clock_;
  std::optional<TestProgramState> state;
};

LODRIN_GUI_TEST_MAIN(StoppingTest)
#include "stopping_test.moc"
