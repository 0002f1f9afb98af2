// Runs dialog templates in the Qt view; the test acts as the user from inside each page's
// modal run, with real mouse and key events on the page's widgets.
#pragma once

#include <QComboBox>
#include <QStyleOptionComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>
#include <map>

#include "platform/dialog/dialog.h"
#include "platform/dialog/headless.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/view.h"
#include "platform/qt/dialog_page.h"
#include "platform/qt/message_box_overlay.h"
#include "platform/qt/qt_view.h"

using PageAct = std::function<void(DialogPage* page)>;

class ViewHarness {
 public:
  // What a dialog that the test's act left open is ended with.
  static constexpr INT_PTR kLeftOpen = 77;

  ViewHarness() {
    ResetHeadless();
    SetDialogView(&view);
    QObject::connect(&view, &QtDialogView::pageOpened, &view, [this](DialogPage* page) {
      auto it = acts_.find(page->templateId());
      if (it == acts_.end() || it->second.empty()) return;
      PageAct act = std::move(it->second.front());
      it->second.pop_front();
      // Once the page's own loop runs.
      QTimer::singleShot(0, page, [page, act] {
        const HWND dialog = page->dialog();
        act(page);
        const std::optional<WindowState> state = ReadWindow(dialog);
        if (state && !state->ended) EndDialog(dialog, kLeftOpen);
      });
    });
  }
  ~ViewHarness() {
    SetDialogView(nullptr);
    ResetHeadless();
  }
  ViewHarness(const ViewHarness&) = delete;
  ViewHarness& operator=(const ViewHarness&) = delete;

  // The next time a page of that template opens, act runs in its modal loop; a dialog still
  // open when act returns is ended with kLeftOpen.
  void OnOpened(int templateId, PageAct act) { acts_[templateId].push_back(std::move(act)); }

  // Runs the template with the procedure and WM_INITDIALOG's parameter, act acting as the user.
  INT_PTR Run(int templateId, DLGPROC procedure, PageAct act, LPARAM param = 0) {
    OnOpened(templateId, std::move(act));
    const HINSTANCE module = GetModuleHandleW(nullptr);
    const auto* dialogTemplate = static_cast<const DLGTEMPLATE*>(
        LoadResource(module, FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG)));
    return DialogBoxIndirectParamW(module, dialogTemplate, nullptr, procedure, param);
  }

  QtDialogView view;

 private:
  std::map<int, std::deque<PageAct>> acts_;
};

// Widgets are found by the names the view gives them.
template <class W = QWidget>
W* ControlOf(DialogPage* page, int id) {
  return page->findChild<W*>(QStringLiteral("control-%1").arg(id));
}

// What a field or a static text shows.
inline QString TextOf(DialogPage* page, int id) {
  QWidget* w = ControlOf(page, id);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
  return qobject_cast<QLabel*>(w)->text();
}

template <class W = QPushButton>
W* PartOf(DialogPage* page, const char* name) {
  return page->findChild<W*>(QString::fromLatin1(name));
}

// How wide a text the drop-down's closed row shows whole.
inline int ComboTextRoom(QComboBox* combo) {
  QStyleOptionComboBox option;
  option.initFrom(combo);
  option.editable = false;
  return combo->style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo)
      .width();
}

inline QPoint RowCentre(QListView* list, int row) {
  return list->visualRect(list->model()->index(row, 0)).center();
}

// The message box on top, as the view shows it; nullptr while none is open.
inline QWidget* OpenMessageBox(QtDialogView& view) {
  QWidget* top = nullptr;
  for (QWidget* box : view.window()->findChildren<QWidget*>(QStringLiteral("message-box"))) {
    if (box->isVisible()) top = box;  // later boxes are later children of the window
  }
  return top;
}

// Runs act on the message box that opens next, inside its modal run, as the user; a box that
// act leaves open is cancelled, so that a failed check does not hang the test.
inline void OnMessageBox(QtDialogView& view, std::function<void(QWidget* box)> act) {
  QTimer::singleShot(0, &view, [&view, act] {
    QTRY_VERIFY(OpenMessageBox(view));
    QWidget* box = OpenMessageBox(view);
    act(box);
    if (OpenMessageBox(view) == box)
      qobject_cast<MessageBoxOverlay*>(box->parentWidget())->Cancel();
  });
}

// Runs act on the next message box that opens, inside its modal run, whatever loops are
// nested when it opens; a box that act leaves open is cancelled.
inline void OnNextMessageBox(QtDialogView& view, std::function<void(QWidget* box)> act) {
  QObject::connect(
      &view, &QtDialogView::messageBoxOpening, &view,
      [act](QWidget* box) {
        QTimer::singleShot(0, box, [box, act] {
          act(box);
          if (box->isVisible()) qobject_cast<MessageBoxOverlay*>(box->parentWidget())->Cancel();
        });
      },
      Qt::SingleShotConnection);
}

// Opens the right soft key's menu and chooses the command from it.
inline void ChooseFromMenu(DialogPage* page, int command) {
  QTest::mouseClick(PartOf(page, "softkey-right"), Qt::LeftButton);
  auto* menu = PartOf<QMenu>(page, "softkey-right-menu");
  QTRY_VERIFY(menu->isVisible());
  QAction* item = menu->findChild<QAction*>(QStringLiteral("menu-%1").arg(command));
  QVERIFY(item);
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
}

// Presses a button of the message box that opens next, once it shows that text.
inline void AnswerBox(QtDialogView& view, const QString& text, const char* button) {
  OnNextMessageBox(view, [text, button](QWidget* box) {
    QCOMPARE(box->findChild<QLabel*>(QStringLiteral("message-box-text"))->text(), text);
    QTest::mouseClick(box->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
  });
}

inline void TapRow(DialogPage* page, int id, int row) {
  auto* list = ControlOf<QListView>(page, id);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, RowCentre(list, row));
}

// Where a screenshot of that name goes: the build folder's screenshots/.
inline QString ScreenshotPath(const QString& name) {
  QDir().mkpath(QStringLiteral(LODRIN_SCREENSHOT_DIR));
  return QStringLiteral(LODRIN_SCREENSHOT_DIR "/%1.png").arg(name);
}
