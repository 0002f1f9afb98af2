// What the view draws and tells a screen reader: a cycle that changes nothing visible draws
// nothing and brings no widget up to date, a window that is not seen draws nothing and shows the
// model's state once it is seen again, and a page under another page tells nothing until it is on
// top again, when it shows the current texts at once.
#include <QLabel>
#include <QLineEdit>
#include <QWindow>
#include <QtTest>
#include <functional>
#include <map>

#include "resources/resource_ids.h"
#include "sample_page_test.h"
#include "view_harness.h"

namespace {

// The control a widget belongs to: itself or the nearest of its parents named "control-ID".
QWidget* ControlWidget(QObject* object) {
  for (auto* w = qobject_cast<QWidget*>(object); w; w = w->parentWidget()) {
    if (w->objectName().startsWith(QStringLiteral("control-"))) return w;
  }
  return nullptr;
}

// Counts the paint events of each control of the window's pages.
class PaintCounter : public QObject {
 public:
  PaintCounter() { qApp->installEventFilter(this); }
  ~PaintCounter() override { qApp->removeEventFilter(this); }

  int Of(QWidget* control) const {
    const auto it = counts_.find(control);
    return it == counts_.end() ? 0 : it->second;
  }
  // The names of the controls painted, but for the one given.
  QStringList PaintedBesides(QWidget* control) const {
    QStringList names;
    for (const auto& [w, n] : counts_) {
      if (w != control) names << w->objectName();
    }
    return names;
  }
  void Reset() { counts_.clear(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      if (QWidget* control = ControlWidget(watched)) ++counts_[control];
    }
    return false;
  }

 private:
  std::map<QWidget*, int> counts_;
};

// The widgets the view brought up to date: only those can have anything new to tell a screen
// reader. (The offscreen platform has no accessibility bridge, so Qt sends no accessibility
// events there at all; tests/a11y listens to them over the bus.)
class UpdatedWidgets {
 public:
  explicit UpdatedWidgets(QtDialogView& view) {
    connection_ = QObject::connect(&view, &QtDialogView::widgetUpdated,
                                   [this](QWidget* w) { widgets_.push_back(w); });
  }
  ~UpdatedWidgets() { QObject::disconnect(connection_); }
  UpdatedWidgets(const UpdatedWidgets&) = delete;
  UpdatedWidgets& operator=(const UpdatedWidgets&) = delete;

  // The controls of the page brought up to date, by name, each once.
  QStringList Of(QWidget* page) const {
    QStringList names;
    for (QWidget* w : widgets_) {
      if (w && page->isAncestorOf(w) && !names.contains(w->objectName())) names << w->objectName();
    }
    return names;
  }

 private:
  QMetaObject::Connection connection_;
  std::vector<QPointer<QWidget>> widgets_;
};

std::u16string TextIn(HWND dialog, int id) { return ReadControl(dialog, id)->text; }

// A command posted to the dialog, recorded once the view has taken every change made before
// it: the view takes the model's changes before it delivers what was posted.
void TakenByTheView(HWND dialog, int marker) {
  const std::size_t before = Received().commands.size();
  PostMessageW(dialog, WM_COMMAND, static_cast<WPARAM>(marker), 0);
  QTRY_VERIFY(Received().commands.size() > before);
  QCOMPARE(Received().commands.back(), (ReceivedCommand{marker, 0}));
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

// Changes to the main page that leave it showing what it showed.
struct UnchangedCase {
  const char* name;
  std::function<void(HWND dialog)> act;
};

// As a cycle sets a picture: loaded anew, the one it replaces deleted.
void SetPicture(HWND dialog, int id, int resource) {
  const HBITMAP next = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource));
  const LRESULT before =
      SendDlgItemMessageW(dialog, id, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(next));
  if (before) DeleteObject(reinterpret_cast<HBITMAP>(before));
}

const UnchangedCase kUnchanged[] = {
    {"the same texts",
     [](HWND dialog) {
       for (int id : {IDC_STATUS, IDC_LATITUDE, IDC_RUN_FIGURES, IDC_TARGET})
         SetDlgItemTextW(dialog, id, TextIn(dialog, id).c_str());
     }},
    {"the same pictures, loaded anew",
     [](HWND dialog) {
       SetPicture(dialog, IDC_COMPASS, ReadControl(dialog, IDC_COMPASS)->imageResourceId);
       SetPicture(dialog, IDC_RADAR, ReadControl(dialog, IDC_RADAR)->imageResourceId);
     }},
    {"the same row, tick and enabled state",
     [](HWND dialog) {
       const WindowState interval = *ReadControl(dialog, IDC_INTERVAL);
       SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_SETCURSEL,
                           static_cast<WPARAM>(interval.currentSelection), 0);
       SendDlgItemMessageW(dialog, IDC_LOG, BM_SETCHECK,
                           ReadControl(dialog, IDC_LOG)->check ? BST_CHECKED : BST_UNCHECKED, 0);
       EnableWindow(GetDlgItem(dialog, IDC_STOP), IsWindowEnabled(GetDlgItem(dialog, IDC_STOP)));
     }},
    {"changed and changed back before the view looked",
     [](HWND dialog) {
       const std::u16string latitude = TextIn(dialog, IDC_LATITUDE);
       SetDlgItemTextW(dialog, IDC_LATITUDE, u"45.000001");
       SetDlgItemTextW(dialog, IDC_LATITUDE, latitude.c_str());
       const int compass = ReadControl(dialog, IDC_COMPASS)->imageResourceId;
       SetPicture(dialog, IDC_COMPASS, IDB_COMPASS_SOUTH);
       SetPicture(dialog, IDC_COMPASS, compass);
       EnableWindow(GetDlgItem(dialog, IDC_LOG), 0);
       EnableWindow(GetDlgItem(dialog, IDC_LOG), 1);
     }},
};

// The read-out field whose change shows that a cycle has been drawn.
constexpr int kWitness = IDC_SPEED;

// Changes the witness and waits until it is painted: whatever was to be drawn before it has
// been drawn with it.
void DrawWitness(HWND dialog, DialogPage* page, PaintCounter& paints, const char16_t* text) {
  QWidget* witness = ControlOf(page, kWitness);
  const int before = paints.Of(witness);
  SetDlgItemTextW(dialog, kWitness, text);
  QTRY_VERIFY(paints.Of(witness) > before);
}

}  // namespace

class RedrawTest : public SamplePageTest {
  Q_OBJECT

 private slots:
  void aCycleThatChangesNothingDrawsNothing_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kUnchanged)); ++i)
      QTest::newRow(kUnchanged[i].name) << i;
  }
  void aCycleThatChangesNothingDrawsNothing() {
    QFETCH(int, row);
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      QVERIFY(QTest::qWaitForWindowActive(harness_->view.window()));
      const HWND dialog = page->dialog();
      PaintCounter paints;
      DrawWitness(dialog, page, paints, u"1.5");
      paints.Reset();
      const UpdatedWidgets updated(harness_->view);
      kUnchanged[row].act(dialog);
      TakenByTheView(dialog, 9001);
      QCOMPARE(updated.Of(page), QStringList());
      DrawWitness(dialog, page, paints, u"2.5");
      QCOMPARE(paints.PaintedBesides(ControlOf(page, kWitness)), QStringList());
    });
  }

  void aWindowNotSeenDrawsNothingAndIsCurrentOnceSeen() {
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      const HWND dialog = page->dialog();
      PaintCounter paints;
      DrawWitness(dialog, page, paints, u"1.5");
      window->setWindowState(Qt::WindowMinimized);
      QVERIFY(window->windowHandle()->windowStates() & Qt::WindowMinimized);
      paints.Reset();
      const HBITMAP north =
          LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_COMPASS_NORTH));
      // A few cycles, from the worker's thread as in a run.
      std::thread worker([&] {
        for (const char16_t* status : {u"GPS on...+", u"GPS on...-", u"GPS on...+"}) {
          SetDlgItemTextW(dialog, IDC_STATUS, status);
          SetDlgItemTextW(dialog, IDC_LATITUDE, u"45.464200");
          SendDlgItemMessageW(dialog, IDC_COMPASS, STM_SETIMAGE, IMAGE_BITMAP,
                              reinterpret_cast<LPARAM>(north));
        }
      });
      worker.join();
      UpdateWindow(dialog);
      TakenByTheView(dialog, 9002);
      QCOMPARE(paints.PaintedBesides(nullptr), QStringList());
      QVERIFY(TextOf(page, IDC_STATUS) != QStringLiteral("GPS on...+"));
      // Seen again: current at once, and drawn.
      window->setWindowState(Qt::WindowNoState);
      QCOMPARE(TextOf(page, IDC_STATUS), QStringLiteral("GPS on...+"));
      QCOMPARE(TextOf(page, IDC_LATITUDE), QStringLiteral("45.464200"));
      QCOMPARE(ControlOf(page, IDC_COMPASS)->property("resourceId").toInt(), IDB_COMPASS_NORTH);
      QTRY_VERIFY(paints.Of(ControlOf(page, IDC_STATUS)) > 0);
      DeleteObject(north);
    });
  }

  void aCoveredPageTellsNothingAndIsCurrentOnUncovered() {
    DialogPage* main = nullptr;
    bool covered = false;
    harness_->OnOpened(IDD_SET_COORDINATE, [&](DialogPage* page) {
      const HWND under = main->dialog();
      const UpdatedWidgets updated(harness_->view);
      std::thread worker([&] {
        SetDlgItemTextW(under, IDC_STATUS, u"GPS on...+");
        SetDlgItemTextW(under, IDC_LATITUDE, u"45.464200");
        SetDlgItemTextW(under, IDC_RUN_FIGURES, u"12 fixes");
      });
      worker.join();
      UpdateWindow(under);
      TakenByTheView(under, 9003);
      // The page on top is brought up to date meanwhile, the one under it not.
      SetDlgItemTextW(page->dialog(), IDC_SET_LATITUDE, u"45.5");
      QTRY_COMPARE(updated.Of(page), QStringList{ControlOf(page, IDC_SET_LATITUDE)->objectName()});
      QCOMPARE(updated.Of(main), QStringList());
      QVERIFY(TextOf(main, IDC_LATITUDE) != QStringLiteral("45.464200"));
      covered = true;
    });
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      main = page;
      QVERIFY(QTest::qWaitForWindowActive(harness_->view.window()));
      QTest::mouseClick(ControlOf(page, IDC_TYPE_TARGET), Qt::LeftButton);
      QVERIFY(covered);
      // Back on top: the texts of now, without waiting for the next change.
      QCOMPARE(TextOf(page, IDC_STATUS), QStringLiteral("GPS on...+"));
      QCOMPARE(TextOf(page, IDC_LATITUDE), QStringLiteral("45.464200"));
      QCOMPARE(TextOf(page, IDC_RUN_FIGURES), QStringLiteral("12 fixes"));
    });
  }
};

LODRIN_GUI_TEST_MAIN(RedrawTest)
#include "redraw_test.moc"
