#include "platform/qt/qt_view.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/diagnostics.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/user_actions.h"
#include "platform/qt/dialog_page.h"
#include "platform/qt/message_box_overlay.h"
#include "platform/qt/pictures.h"

Q_LOGGING_CATEGORY(lcView, "lodrin.view", QtWarningMsg)

// The one top-level window. A close request from the window manager is not obeyed here: it
// goes to the dialog on top, which decides.
class TopWindow : public QWidget {
 public:
  explicit TopWindow(std::function<void()> onClose) : onClose_(std::move(onClose)) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    onClose_();
  }

 private:
  std::function<void()> onClose_;
};

namespace {

// A phone's screen, in logical pixels.
constexpr QSize kStartSize(360, 480);
constexpr QSize kSmallestSize(200, 260);

// The platform's diagnostic lines, from any thread: warnings of the view's category, so that
// they show unless filtered out.
void ToViewLog(const char* line) { qCWarning(lcView, "%s", line); }

QString BoxText(const std::u16string& text) {
  return QString::fromStdU16String(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

QtDialogView::QtDialogView()
    : window_(std::make_unique<TopWindow>([this] {
        // Queued: the dialog's answer may open or end pages, not a thing to do inside the
        // window manager's event.
        QMetaObject::invokeMethod(
            this, [this] { WindowCloseRequested(); }, Qt::QueuedConnection);
      })),
      stack_(new QStackedWidget(window_.get())) {
  // One look on every desktop, whatever its theme.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  window_->setObjectName(QStringLiteral("lodrin-window"));
  SetDiagnosticSink(ToViewLog);
  window_->setMinimumSize(kSmallestSize);
  window_->resize(kStartSize);
  auto* layout = new QVBoxLayout(window_.get());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_);
}

QtDialogView::~QtDialogView() { SetDiagnosticSink(nullptr); }

QWidget* QtDialogView::window() const { return window_.get(); }

DialogPage* QtDialogView::Page(HWND dialog) const {
  for (DialogPage* page : stacked_) {
    if (page->dialog() == dialog) return page;
  }
  return nullptr;
}

DialogPage* QtDialogView::TopPage() const { return stacked_.empty() ? nullptr : stacked_.back(); }

void QtDialogView::DialogCreated(HWND dialog) {
  const std::optional<WindowState> state = ReadWindow(dialog);
  if (!state) return;
  if (DialogPage* below = TopPage()) below->RememberFocus();
  auto* page = new DialogPage(dialog, *state, stack_);
  connect(page, &DialogPage::widgetUpdated, this, &QtDialogView::widgetUpdated);
  for (HWND handle : page->Handles()) owners_[handle] = page;
  stacked_.push_back(page);
  stack_->addWidget(page);
  // On top at once: a message box of the dialog's initialisation shows over its own page.
  stack_->setCurrentWidget(page);
  if (stacked_.size() == 1) {
    window_->setWindowTitle(QString::fromStdU16String(state->text));
    // The window shows the icon of the outermost dialog's window class, as a task bar does.
    const QIcon icon = ClassIcon(state->className);
    if (!icon.isNull()) {
      QApplication::setWindowIcon(icon);
      window_->setWindowIcon(icon);
    }
  }
  if (!window_->isVisible()) {
    window_->show();
    window_->activateWindow();
    WatchWindow();
  }
}

void QtDialogView::DialogDestroyed(HWND dialog) {
  DialogPage* page = Page(dialog);
  if (!page) return;
  for (HWND handle : page->Handles()) owners_.erase(handle);
  std::erase(stacked_, page);
  stack_->removeWidget(page);
  page->hide();
  // Later: the page's own widgets may still be on the call stack.
  page->deleteLater();
  if (DialogPage* top = TopPage()) {
    stack_->setCurrentWidget(top);
    // Uncovered, it shows at once what the model holds now.
    ApplyChanges();
    if (boxes_.empty()) top->RestoreFocus();  // an open box keeps the focus
  } else {
    window_->hide();
  }
}

void QtDialogView::RunModal(HWND dialog) {
  DialogPage* page = Page(dialog);
  if (!page) return;
  TakeChanges(true);
  page->Opened();
  page->FocusFirstTabStop();
  qCInfo(lcView, "page %s opened", qPrintable(page->objectName()));
  emit pageOpened(page);
  const std::optional<WindowState> state = ReadWindow(dialog);
  if (state && !state->ended) {
    QEventLoop loop;
    loops_[dialog] = &loop;
    loop.exec();
    loops_.erase(dialog);
  }
  if (quitting_) {
    QMetaObject::invokeMethod(
        this, [this] { CloseTopPage(); }, Qt::QueuedConnection);
  }
}

void QtDialogView::EndModal(HWND dialog) {
  const auto it = loops_.find(dialog);
  if (it != loops_.end()) it->second->quit();
}

int QtDialogView::ShowMessageBox(HWND, const std::u16string& text, const std::u16string& caption,
                                 UINT type) {
  const QPointer<QWidget> focused = window_->focusWidget();
  MessageBoxOverlay box(QString::fromStdU16String(caption), BoxText(text), type, window_.get());
  // The look of the page it belongs to, also when that page is laid out anew.
  if (DialogPage* below = TopPage()) {
    box.SetLook(below->metrics());
    connect(below, &DialogPage::metricsChanged, &box,
            [&box, below] { box.SetLook(below->metrics()); });
  } else {
    box.SetLook({});
  }
  // A box with no page under it (none open yet, or all ended) shows the window for itself.
  if (!window_->isVisible()) {
    window_->show();
    WatchWindow();
  }
  boxes_.push_back(&box);
  qCInfo(lcView, "message box \"%s\" opened", qPrintable(QString::fromStdU16String(caption)));
  emit messageBoxOpening(box.findChild<QWidget*>(QStringLiteral("message-box")));
  const int answer = box.Exec();
  std::erase(boxes_, &box);
  // Back to the control that had the focus, while the box still holds it: hiding the box
  // first would hand it to whatever comes next in the window.
  if (focused && focused->isVisible() && focused->isEnabled()) {
    focused->setFocus(Qt::OtherFocusReason);
  } else if (DialogPage* top = TopPage()) {
    top->FocusFirstTabStop();  // that control is gone, or its page is no longer on top
  } else {
    window_->hide();
  }
  return answer;
}

void QtDialogView::ChangesPending() {
  QMetaObject::invokeMethod(
      this, [this] { TakeChanges(); }, Qt::QueuedConnection);
}

void QtDialogView::PaintNow(HWND window) {
  // Widgets are painted on the GUI thread only; elsewhere the loop catches up as usual.
  if (QThread::currentThread() != thread()) {
    ChangesPending();
    return;
  }
  ApplyChanges();
  const auto it = owners_.find(window);
  if (it == owners_.end() || it->second != TopPage() || !WindowSeen()) return;
  // repaint, not update: the caller is about to block this thread.
  it->second->repaint();
}

void QtDialogView::RaiseRequested(HWND) {
  QMetaObject::invokeMethod(
      this,
      [this] {
        window_->show();
        WatchWindow();
        window_->setWindowState((window_->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window_->raise();
        window_->activateWindow();
        qCInfo(lcView, "raise requested by another copy");
      },
      Qt::QueuedConnection);
}

void QtDialogView::RequestQuit() {
  quitting_ = true;
  for (MessageBoxOverlay* box : boxes_) box->Cancel();
  QMetaObject::invokeMethod(
      this, [this] { CloseTopPage(); }, Qt::QueuedConnection);
}

void QtDialogView::ApplyChanges(bool opening) {
  // Unseen, the changes stay in the model's list: the model wakes this thread only when that
  // list was empty, so a run that changes the page every second no longer wakes it at all.
  if (!opening && !WindowSeen()) return;
  ApplyHeldChanges();
  DialogPage* top = TopPage();
  for (HWND window : TakeChangedWindows()) {
    const auto it = owners_.find(window);
    if (it == owners_.end()) continue;
    if (it->second == top) {
      it->second->Update(window);
    } else if (std::find(held_.begin(), held_.end(), window) == held_.end()) {
      held_.push_back(window);
    }
  }
}

void QtDialogView::ApplyHeldChanges() {
  DialogPage* top = TopPage();
  std::vector<HWND> due;
  std::erase_if(held_, [&](HWND window) {
    const auto it = owners_.find(window);
    const bool gone = it == owners_.end();
    if (!gone && it->second != top) return false;
    if (!gone) due.push_back(window);
    return true;
  });
  for (HWND window : due) top->Update(window);
}

void QtDialogView::TakeChanges(bool opening) {
  ApplyChanges(opening);
  // After the changes, so that a procedure sees the pages as the model has them.
  DispatchPostedMessages();
}

bool QtDialogView::WindowSeen() const {
  const QWindow* handle = window_->windowHandle();
  // Until its first exposure a new window counts as seen: the platform exposes it a moment
  // after it is shown, and what its first pages show meanwhile is what it shows then.
  return handle && window_->isVisible() && (handle->isExposed() || !exposedOnce_) &&
         !(handle->windowStates() & Qt::WindowMinimized);
}

void QtDialogView::WatchWindow() {
  QWindow* handle = window_->windowHandle();
  if (!handle || handle == watched_) return;
  watched_ = handle;
  handle->installEventFilter(this);
  connect(handle, &QWindow::windowStateChanged, this, [this] { SeenChanged(); });
  connect(handle, &QWindow::visibleChanged, this, [this] { SeenChanged(); });
  SeenChanged();  // the window may be exposed already
}

bool QtDialogView::eventFilter(QObject* watched, QEvent* event) {
  // Before the window paints what it exposes: the page is then painted once, and current.
  if (watched == watched_ && event->type() == QEvent::Expose) SeenChanged();
  return QObject::eventFilter(watched, event);
}

void QtDialogView::SeenChanged() {
  if (watched_ && watched_->isExposed()) exposedOnce_ = true;
  const bool seen = WindowSeen();
  if (seen == seen_) return;
  seen_ = seen;
  qCInfo(lcView, "window %s",
         seen ? "seen: the page is brought up to date" : "not seen: nothing is drawn");
  if (seen) ApplyChanges();
}

void QtDialogView::WindowCloseRequested() {
  if (boxes_.empty()) {
    CloseTopPage();
  } else {
    boxes_.back()->Cancel();
  }
}

void QtDialogView::CloseTopPage() {
  DialogPage* top = TopPage();
  if (!top) return;
  // A termination asks nothing: whoever sent it is not there to answer.
  if (quitting_) {
    RequestEnd(top->dialog());
  } else {
    RequestClose(top->dialog());
  }
}
