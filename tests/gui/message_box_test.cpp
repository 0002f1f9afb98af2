// Message boxes in the Qt view: inside the window, over the page that opened it, the caption
// as a heading, the text wrapped and whole, OK (and Cancel) in reach and answering, at a
// small window and at a phone's size with the program's longest texts; keys, focus, close
// requests and a worker's changes while a box is open.
#include <QCheckBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <climits>
#include <optional>
#include <thread>

#include "core/process_state.h"
#include "platform/dialog/user_actions.h"
#include "resources/resource_ids.h"
#include "sample_page_test.h"
#include "support/test_program_state.h"
#include "ui/main_dialog.h"
#include "view_harness.h"

namespace {

// Where a widget lies in its window.
QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

QLabel* CaptionOf(QWidget* box) {
  return box->findChild<QLabel*>(QStringLiteral("message-box-caption"));
}
QLabel* TextOf(QWidget* box) { return box->findChild<QLabel*>(QStringLiteral("message-box-text")); }
QPushButton* OkOf(QWidget* box) {
  return box->findChild<QPushButton*>(QStringLiteral("message-box-ok"));
}
QPushButton* CancelOf(QWidget* box) {
  return box->findChild<QPushButton*>(QStringLiteral("message-box-cancel"));
}

QString Shown(const WCHAR* text) {
  return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The box inside the window; its caption shown whole; its text wrapped to the box and shown
// whole, with nothing to scroll; its buttons inside the box, their texts whole.
void CheckFits(QWidget* box, const QString& caption, bool withCancel) {
  const QRect window = box->window()->rect();
  const QRect inside = InWindow(box);
  QVERIFY2(window.contains(inside), qPrintable(QStringLiteral("box %1,%2 %3x%4")
                                                   .arg(inside.x())
                                                   .arg(inside.y())
                                                   .arg(inside.width())
                                                   .arg(inside.height())));
  QLabel* heading = CaptionOf(box);
  QVERIFY(heading && heading->isVisible());
  QCOMPARE(heading->text(), caption);
  QVERIFY(heading->fontMetrics().horizontalAdvance(caption) <= heading->contentsRect().width());
  QVERIFY(inside.contains(InWindow(heading)));
  QLabel* text = TextOf(box);
  auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("message-box-scroll"));
  QVERIFY(text && text->isVisible() && scroll);
  const QRect needed = text->fontMetrics().boundingRect(QRect(0, 0, text->width(), INT_MAX / 2),
                                                        Qt::TextWordWrap, text->text());
  QVERIFY2(needed.width() <= text->width(),
           qPrintable(QStringLiteral("%1 px wide in %2").arg(needed.width()).arg(text->width())));
  QVERIFY2(needed.height() <= text->height(),
           qPrintable(QStringLiteral("%1 px high in %2").arg(needed.height()).arg(text->height())));
  QVERIFY2(text->height() <= scroll->viewport()->height(),
           qPrintable(QStringLiteral("%1 px high in %2, %3 needed")
                          .arg(text->height())
                          .arg(scroll->viewport()->height())
                          .arg(needed.height())));
  QVERIFY(inside.contains(InWindow(scroll)));
  QCOMPARE(CancelOf(box) != nullptr, withCancel);
  for (QPushButton* button : {OkOf(box), CancelOf(box)}) {
    if (!button) continue;
    QVERIFY(button->isVisible());
    QVERIFY2(inside.contains(InWindow(button)), qPrintable(button->text()));
    QVERIFY(button->fontMetrics().horizontalAdvance(button->text()) < button->width());
    QVERIFY2(button->height() >= 40, "a touch target");
  }
}

struct FitCase {
  const char* name;
  int templateId;     // the page that opens the box
  const WCHAR* text;  // nullptr: the main dialog's About box, from its menu
  const WCHAR* caption;
  UINT type;
};

// The program's longest texts, each over the page that shows it.
const FitCase kLongTexts[] = {
    {"About", IDD_MAIN, nullptr, u"About...", MB_OK},
    {"LogCannotBeOpened", IDD_MAIN,
     u"The track log cannot be opened for appending. Tracking goes on without it.", u"Warning",
     MB_OK},
    {"LogNotPermitted", IDD_MAIN,
     u"The track log cannot be opened for appending: permission denied. Tracking goes on "
     u"without it.",
     u"Warning", MB_OK},
    {"LogInUse", IDD_MAIN,
     u"The track log is in use by another run of Lodrin: this run does not log.", u"Warning",
     MB_OK},
    {"FileNotCreated", IDD_EXPORT,
     u"There was an error while creating the file. Choose another filename!", u"Error", MB_OK},
    {"FileExists", IDD_SAVE_LOCATION, u"The file specified exists. Do you want to overwrite it?",
     u"Warning", MB_OKCANCEL},
    // A path is one long word: it must break at its folders.
    {"ExportCompleted", IDD_EXPORT,
     u"Export completed!\n/home/walker/Documents/WalksAndHikesOfTheYear/December/track3.gpx",
     u"Info", MB_OK},
    {"NotHandedOver", IDD_EXPORT,
     u"The file cannot be opened with another app.\nthe desktop portal: The name "
     u"org.freedesktop.portal.Desktop was not provided by any .service files; xdg-open: cannot "
     u"start xdg-open: No such file or directory",
     u"Error", MB_OK},
};

const QSize kWindowSizes[] = {QSize(360, 480), QSize(720, 1440)};

// Lines as the program's boxes have them, one long enough to wrap.
const WCHAR* const kBoxText =
    u"The file specified exists.\r\n\r\nDo you want to overwrite it? The tracks that it holds "
    u"now are lost then.";

struct KeyCase {
  const char* name;
  UINT type;
  std::vector<Qt::Key> keys;
  int answer;
};

const KeyCase kKeys[] = {
    {"EnterAnswersOk", MB_OK, {Qt::Key_Return}, IDOK},
    {"EscapeAnswersOkInAnOkBox", MB_OK, {Qt::Key_Escape}, IDOK},
    {"SpacePressesOk", MB_OK, {Qt::Key_Space}, IDOK},
    {"EnterAnswersOkInAnOkCancelBox", MB_OKCANCEL, {Qt::Key_Enter}, IDOK},
    {"EscapeAnswersCancel", MB_OKCANCEL, {Qt::Key_Escape}, IDCANCEL},
    {"TabThenEnterPressesCancel", MB_OKCANCEL, {Qt::Key_Tab, Qt::Key_Return}, IDCANCEL},
    {"TabGoesRoundTheButtons", MB_OKCANCEL, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, IDOK},
    {"BacktabGoesRoundToo", MB_OKCANCEL, {Qt::Key_Backtab, Qt::Key_Space}, IDCANCEL},
    // F1 and F2 are the soft keys of the page below.
    {"SoftKeysWaitForTheBox", MB_OK, {Qt::Key_F1, Qt::Key_F2, Qt::Key_Return}, IDOK},
};

// The sample's export page, with a box opened by its initialisation, as the track list's
// filling shows one when the log cannot be read.
INT_PTR BoxWhileOpening(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  const INT_PTR result = SampleProcedure(dialog, message, wParam, lParam);
  if (message == WM_INITDIALOG) MessageBoxW(dialog, kBoxText, u"Error", MB_OK);
  return result;
}

}  // namespace

class MessageBoxTest : public SamplePageTest {
  Q_OBJECT

 protected:
  void SetUp() override {
    state_.emplace();  // a fresh state each time, as in a fresh process
    SamplePageTest::SetUp();
  }
  void TearDown() override {
    SamplePageTest::TearDown();
    state_.reset();
  }

 private slots:
  void longTextsFitTheWindow_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QSize>("size");
    for (int i = 0; i < static_cast<int>(std::size(kLongTexts)); ++i) {
      for (QSize size : kWindowSizes) {
        QTest::addRow("%s-%dx%d", kLongTexts[i].name, size.width(), size.height()) << i << size;
      }
    }
  }
  void longTextsFitTheWindow() {
    QFETCH(int, row);
    QFETCH(QSize, size);
    const FitCase& c = kLongTexts[row];
    const bool withCancel = c.type == MB_OKCANCEL;
    QString shownText;
    int answer = 0;
    harness_->Run(
        c.templateId, c.text ? SampleProcedure : MainDialogProc,
        [&](DialogPage* page) {
          harness_->view.window()->resize(size);
          QTRY_COMPARE(page->size(), size);
          OnMessageBox(harness_->view, [&](QWidget* box) {
            CheckFits(box, QString::fromStdU16String(c.caption), withCancel);
            QVERIFY(page->isVisible());  // the page that opened it, still in sight below
            shownText = TextOf(box)->text();
            const qreal ratio = harness_->view.window()->devicePixelRatio();
            const QString name =
                QStringLiteral("message-box-%1-%2x%3%4")
                    .arg(QString::fromLatin1(c.name))
                    .arg(size.width())
                    .arg(size.height())
                    .arg(ratio == 1 ? QString() : QStringLiteral("@%1x").arg(ratio));
            QVERIFY(harness_->view.window()->grab().save(ScreenshotPath(name)));
            QTest::mouseClick(withCancel ? CancelOf(box) : OkOf(box), Qt::LeftButton);
          });
          if (c.text) {
            answer = MessageBoxW(page->dialog(), c.text, c.caption, c.type);
          } else {
            QVERIFY(PressMenuCommand(page->dialog(), IDM_ABOUT));
          }
        },
        state_->param());
    const std::vector<MessageBoxRecord> log = MessageBoxLog();
    QCOMPARE(static_cast<int>(log.size()), 1);
    QCOMPARE(shownText, Shown(log[0].text.c_str()));
    if (c.text) QCOMPARE(answer, withCancel ? IDCANCEL : IDOK);
  }

  void boxesAskWithTheirCaptionAndButtons_data() {
    QTest::addColumn<uint>("type");
    QTest::addColumn<bool>("pressOk");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("name");
    QTest::newRow("OkBox") << uint{MB_OK} << true << IDOK << "message-box-ok";
    QTest::newRow("OkCancelBoxCancelled")
        << uint{MB_OKCANCEL} << false << IDCANCEL << "message-box-ok-cancel";
    QTest::newRow("OkCancelBoxConfirmed") << uint{MB_OKCANCEL} << true << IDOK << QString();
  }
  void boxesAskWithTheirCaptionAndButtons() {
    QFETCH(uint, type);
    QFETCH(bool, pressOk);
    QFETCH(int, answer);
    QFETCH(QString, name);
    harness_->Run(IDD_EXPORT, SampleProcedure, [&](DialogPage* page) {
      OnMessageBox(harness_->view, [&](QWidget* box) {
        QCOMPARE(box->window(), harness_->view.window());
        QCOMPARE(harness_->view.TopPage(), page);
        CheckFits(box, QStringLiteral("Warning"), type == MB_OKCANCEL);
        QCOMPARE(TextOf(box)->text(), Shown(kBoxText));
        if (!name.isEmpty()) {
          QVERIFY(harness_->view.window()->grab().save(ScreenshotPath(name)));
        }
        QTest::mouseClick(pressOk ? OkOf(box) : CancelOf(box), Qt::LeftButton);
      });
      QCOMPARE(MessageBoxW(page->dialog(), kBoxText, u"Warning", type), answer);
      QVERIFY(!OpenMessageBox(harness_->view));
    });
  }

  // Focus on OK at first, kept in the box by Tab, given back to the control that had it;
  // keys of the page below do nothing meanwhile.
  void keysAnswerTheBox_data() {
    QTest::addColumn<int>("row");
    for (int i = 0; i < static_cast<int>(std::size(kKeys)); ++i) QTest::newRow(kKeys[i].name) << i;
  }
  void keysAnswerTheBox() {
    QFETCH(int, row);
    const KeyCase& c = kKeys[row];
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      QWidget* before = ControlOf(page, IDC_LOG);
      before->setFocus();
      OnMessageBox(harness_->view, [&](QWidget* box) {
        QCOMPARE(window->focusWidget(), OkOf(box));
        for (Qt::Key key : c.keys) {
          QVERIFY(box->isAncestorOf(window->focusWidget()));
          QTest::keyClick(window->focusWidget(), key);
        }
      });
      QCOMPARE(MessageBoxW(page->dialog(), kBoxText, u"Confirm", c.type), c.answer);
      QCOMPARE(window->focusWidget(), before);
      QVERIFY(Received().commands.empty());
    });
  }

  // A question: Yes and No, No focused first so that a slip of Enter changes nothing; Enter,
  // Escape, the window's close and a click answer it.
  void aQuestionAnswersYesOrNo_data() {
    QTest::addColumn<int>("act");  // 0 Enter, 1 Escape, 2 close request, 3 click on Yes
    QTest::addColumn<int>("answer");
    QTest::addRow("enter") << 0 << IDNO;
    QTest::addRow("escape") << 1 << IDNO;
    QTest::addRow("close") << 2 << IDNO;
    QTest::addRow("yes") << 3 << IDYES;
  }
  void aQuestionAnswersYesOrNo() {
    QFETCH(int, act);
    QFETCH(int, answer);
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      QVERIFY(QTest::qWaitForWindowActive(window));
      OnMessageBox(harness_->view, [&](QWidget* box) {
        auto* yes = box->findChild<QPushButton*>(QStringLiteral("message-box-yes"));
        auto* no = box->findChild<QPushButton*>(QStringLiteral("message-box-no"));
        QVERIFY(yes && no && !OkOf(box) && !CancelOf(box));
        QCOMPARE(yes->text(), QStringLiteral("Yes"));
        QCOMPARE(no->text(), QStringLiteral("No"));
        QCOMPARE(window->focusWidget(), no);
        switch (act) {
          case 0:
            QTest::keyClick(window->focusWidget(), Qt::Key_Return);
            break;
          case 1:
            QTest::keyClick(window->focusWidget(), Qt::Key_Escape);
            break;
          case 2:
            QVERIFY(!window->close());
            break;
          default:
            QTest::mouseClick(yes, Qt::LeftButton);
        }
      });
      QCOMPARE(
          MessageBoxW(page->dialog(), u"Logging is on. Stop logging and quit?", u"Quit", MB_YESNO),
          answer);
    });
  }

  // The window's close request cancels the box, as it closed a box's own window; the next
  // one goes to the page.
  void aCloseRequestCancelsTheBox() {
    const INT_PTR result = harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      OnMessageBox(harness_->view, [&](QWidget* box) {
        QVERIFY(!window->close());
        QTRY_COMPARE(qobject_cast<MessageBoxOverlay*>(box->parentWidget())->answer(), IDCANCEL);
      });
      QCOMPARE(MessageBoxW(page->dialog(), kBoxText, u"Warning", MB_OKCANCEL), IDCANCEL);
      QCOMPARE(Received().closes, 0);
      QVERIFY(!window->close());
      QTRY_COMPARE(Received().closes, 1);
    });
    QCOMPARE(result, INT_PTR{IDCANCEL});
  }

  // A termination request (SIGTERM, SIGINT) cancels the open boxes, then closes the pages.
  void aQuitRequestCancelsTheBoxesFirst() {
    int inner = 0;
    int outer = 0;
    const INT_PTR result = harness_->Run(IDD_EXPORT, SampleProcedure, [&](DialogPage* page) {
      OnMessageBox(harness_->view, [&](QWidget* first) {
        OnMessageBox(harness_->view, [&](QWidget* second) {
          QVERIFY(second != first && first->isVisible());
          harness_->view.RequestQuit();
        });
        inner = MessageBoxW(page->dialog(), u"Inner", u"Warning", MB_OKCANCEL);
      });
      outer = MessageBoxW(page->dialog(), kBoxText, u"Warning", MB_OKCANCEL);
      QTRY_COMPARE(Received().closes, 1);
    });
    QCOMPARE(inner, IDCANCEL);
    QCOMPARE(outer, IDCANCEL);
    QCOMPARE(result, INT_PTR{IDCANCEL});
  }

  // The worker goes on changing the page below while the box waits for its answer.
  void changesFromAnotherThreadShowUpUnderTheBox() {
    harness_->Run(IDD_MAIN, SampleProcedure, [&](DialogPage* page) {
      const HWND dialog = page->dialog();
      OnMessageBox(harness_->view, [&](QWidget* box) {
        std::thread worker([&] {
          SetDlgItemTextW(dialog, IDC_STATUS, u"GPS on...+");
          EnableWindow(GetDlgItem(dialog, IDC_LOG), 0);
        });
        worker.join();
        QTRY_COMPARE(ControlOf<QLabel>(page, IDC_STATUS)->text(), QStringLiteral("GPS on...+"));
        QTRY_VERIFY(!ControlOf(page, IDC_LOG)->isEnabled());
        QVERIFY(box->isVisible());
        QTest::mouseClick(OkOf(box), Qt::LeftButton);
      });
      QCOMPARE(MessageBoxW(dialog, kBoxText, u"Warning", MB_OK), IDOK);
    });
  }

  // A box of a dialog's initialisation lies over that dialog's own page, in its look; the
  // page then opens with its first tab stop focused.
  void aBoxWhileAPageOpensShowsOverIt() {
    OnMessageBox(harness_->view, [&](QWidget* box) {
      DialogPage* page = harness_->view.TopPage();
      QVERIFY(page && page->templateId() == IDD_EXPORT && page->isVisible());
      CheckFits(box, QStringLiteral("Error"), false);
      QTRY_COMPARE(TextOf(box)->font().pixelSize(), page->metrics().font);
      QTest::mouseClick(OkOf(box), Qt::LeftButton);
    });
    harness_->Run(IDD_EXPORT, BoxWhileOpening, [&](DialogPage* page) {
      QCOMPARE(MessageBoxLog().size(), std::size_t{1});
      QCOMPARE(harness_->view.window()->focusWidget(), ControlOf(page, IDC_COLOUR));
    });
  }

  // Laid out again when the window changes size, in the page's new look.
  void theBoxFollowsTheWindow() {
    harness_->Run(IDD_SAVE_LOCATION, SampleProcedure, [&](DialogPage* page) {
      OnMessageBox(harness_->view, [&](QWidget* box) {
        const int font = TextOf(box)->font().pixelSize();
        harness_->view.window()->resize(720, 1440);
        QTRY_COMPARE(page->size(), QSize(720, 1440));
        QTRY_COMPARE(TextOf(box)->font().pixelSize(), page->metrics().font);
        QVERIFY(TextOf(box)->font().pixelSize() > font * 3 / 2);
        CheckFits(box, QStringLiteral("Warning"), true);
        harness_->view.window()->resize(240, 320);
        QTRY_COMPARE(page->size(), QSize(240, 320));
        QTRY_COMPARE(TextOf(box)->font().pixelSize(), page->metrics().font);
        CheckFits(box, QStringLiteral("Warning"), true);
        QTest::mouseClick(OkOf(box), Qt::LeftButton);
      });
      QCOMPARE(MessageBoxW(page->dialog(), kBoxText, u"Warning", MB_OKCANCEL), IDOK);
    });
  }

  // A text taller than the window scrolls inside the box, whose buttons stay in reach.
  void aTextTallerThanTheWindowScrolls() {
    std::u16string tall;
    for (int i = 0; i < 8; ++i) tall += kBoxText + std::u16string(u"\r\n");
    harness_->Run(IDD_SET_COORDINATE, SampleProcedure, [&](DialogPage* page) {
      QWidget* window = harness_->view.window();
      window->resize(240, 320);
      QTRY_COMPARE(page->size(), QSize(240, 320));
      QVERIFY(QTest::qWaitForWindowActive(window));
      OnMessageBox(harness_->view, [&](QWidget* box) {
        QVERIFY(window->rect().contains(InWindow(box)));
        for (QPushButton* button : {OkOf(box), CancelOf(box)}) {
          QVERIFY(InWindow(box).contains(InWindow(button)));
        }
        auto* scroll = box->findChild<QScrollArea*>(QStringLiteral("message-box-scroll"));
        QScrollBar* bar = scroll->verticalScrollBar();
        QVERIFY(bar->isVisible() && bar->maximum() > 0);
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(window->focusWidget(), Qt::Key_PageDown);
        QVERIFY(bar->value() > 0);
        QTest::keyClick(window->focusWidget(), Qt::Key_Return);
      });
      QCOMPARE(MessageBoxW(page->dialog(), tall.c_str(), u"Error", MB_OKCANCEL), IDOK);
    });
  }

  // With no page open, the window shows for the box alone, and goes again after it.
  void aBoxWithNoPageShowsTheWindow() {
    QWidget* window = harness_->view.window();
    QVERIFY(!window->isVisible());
    OnMessageBox(harness_->view, [&](QWidget* box) {
      QVERIFY(window->isVisible());
      CheckFits(box, QStringLiteral("Error"), false);
      QTest::mouseClick(OkOf(box), Qt::LeftButton);
    });
    QCOMPARE(MessageBoxW(nullptr, kBoxText, u"Error", MB_OK), IDOK);
    QVERIFY(!window->isVisible());
  }

 private:
  std::optional<TestProgramState> state_;
};

LODRIN_GUI_TEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
