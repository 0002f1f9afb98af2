// A message box as a page of the window shows one: over the page that opened it, which
// stays in sight, shaded, and takes no input meanwhile. The caption is the box's heading,
// since no window manager draws titles on a phone; the text wraps to the window's width and
// scrolls (Page Up, Page Down) when it is taller than the window. Enter presses the focused
// button (OK at first; No in a question, so that a slip of Enter changes nothing), Escape
// cancels (an OK-only box answers OK to it, a question No).
#pragma once

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include "platform/qt/view_style.h"
#include "platform/types.h"

class QLabel;
class QPushButton;
class QScrollArea;

class MessageBoxOverlay : public QWidget {
  Q_OBJECT

 public:
  // Covers the whole of window, above its other children. type: MB_OK, MB_OKCANCEL or
  // MB_YESNO.
  MessageBoxOverlay(const QString& caption, const QString& text, UINT type, QWidget* window);

  // Shows the box, focuses its first button (No in a question) and runs the box's nested loop
  // until it is answered: IDOK or IDCANCEL, IDYES or IDNO. The box stays in sight until it goes.
  int Exec();
  void Answer(int answer);
  // The answer given, 0 while there is none.
  int answer() const { return answer_; }
  // What Escape answers: IDCANCEL (IDNO in a question), or IDOK when the box has no second
  // button.
  void Cancel();
  // The look of the page below, or of the window when no page is open.
  void SetLook(const StyleMetrics& metrics);

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void Relayout();
  // The buttons in a row that ends at right, their tops at top.
  void PlaceButtons(const StyleMetrics& metrics, int right, int top);
  QList<QPushButton*> Buttons() const;

  QWidget* card_;
  QLabel* caption_;
  QScrollArea* scroll_;
  QLabel* text_;
  QPushButton* ok_;      // OK, or Yes in a question
  QPushButton* cancel_;  // Cancel, or No in a question; nullptr for an OK-only box
  bool question_;
  StyleMetrics metrics_;
  QEventLoop loop_;
  int answer_ = 0;
};
