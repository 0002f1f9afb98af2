// The Qt view of the dialog model: one top-level window, portrait, in which every modal
// dialog is a full page stacked over the one below, and a message box lies over the page that
// opened it (MessageBoxOverlay).
// Attach it with SetDialogView, and detach it before it goes; all but ChangesPending and
// RaiseRequested run on the UI thread. Only what is seen is drawn: while the window is not
// exposed (minimised, a screen turned off, a compositor that stopped asking for frames) the
// model's changes wait in the model, and a page under another page is brought up to date when
// it is on top again, so that neither draws nor tells a screen reader anything meanwhile.
// It sets the application's style (Fusion, so that the pages look the same on every desktop).
// QT_LOGGING_RULES="lodrin.view.info=true" logs the pages opened, the raise requests and when
// the window is seen or not.
#pragma once

#include <QObject>
#include <QPointer>
#include <map>
#include <memory>
#include <vector>

#include "platform/dialog/view.h"

class DialogPage;
class MessageBoxOverlay;
class QEventLoop;
class QStackedWidget;
class QWindow;
class TopWindow;

class QtDialogView : public QObject, public DialogView {
  Q_OBJECT

 public:
  QtDialogView();
  ~QtDialogView() override;

  QWidget* window() const;
  DialogPage* Page(HWND dialog) const;
  // The page on top, nullptr when no dialog runs.
  DialogPage* TopPage() const;
  // Close requests to the pages from the top down, each once the one above has ended, until
  // the outermost dialog has ended; open message boxes are cancelled first.
  void RequestQuit();

  void DialogCreated(HWND dialog) override;
  void DialogDestroyed(HWND dialog) override;
  void RunModal(HWND dialog) override;
  void EndModal(HWND dialog) override;
  int ShowMessageBox(HWND owner, const std::u16string& text, const std::u16string& caption,
                     UINT type) override;
  void ChangesPending() override;
  void PaintNow(HWND window) override;
  void RaiseRequested(HWND dialog) override;

 signals:
  // A page is on top and laid out, its first tab stop focused.
  void pageOpened(DialogPage* page);
  // A widget now shows what the model holds.
  void widgetUpdated(QWidget* widget);
  // A message box is about to show and wait for its answer; box is its card.
  void messageBoxOpening(QWidget* box);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The model's changes onto the widgets of the page on top, while the window is seen;
  // a covered page's wait for it to come on top. TakeChanges then delivers the posted
  // messages. A page that opens is shown as the model has it, seen or not yet.
  void ApplyChanges(bool opening = false);
  void TakeChanges(bool opening = false);
  // Whether the window is shown, exposed (or not yet exposed for the first time) and not
  // minimised.
  bool WindowSeen() const;
  // The window was exposed, hidden or minimised: catch up when it is seen again.
  void WatchWindow();
  void SeenChanged();
  // The changes that waited for the page now on top.
  void ApplyHeldChanges();
  void CloseTopPage();
  // The window manager's close request: it cancels the box on top, if one is open, as it
  // would close a box's own window; else it goes to the page on top.
  void WindowCloseRequested();

  std::unique_ptr<TopWindow> window_;
  QStackedWidget* stack_;
  std::vector<DialogPage*> stacked_;    // outermost first
  std::map<HWND, DialogPage*> owners_;  // dialogs and controls, by the page showing them
  std::map<HWND, QEventLoop*> loops_;
  std::vector<MessageBoxOverlay*> boxes_;  // open message boxes, the top one last
  std::vector<HWND> held_;                 // changed windows of covered pages, each once
  QPointer<QWindow> watched_;
  bool seen_ = false;
  bool exposedOnce_ = false;
  bool quitting_ = false;
};
