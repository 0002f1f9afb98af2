/*
 * Presents a read-only line edit to screen readers as text that can be read and selected but not
 * changed. The widget's constructor installs a factory with Qt, which asks it for an object's
 * accessible interface; it answers for ReadOnlyEdit and returns nullptr for other objects, leaving
 * them to other factories. The interface keeps no copy of the text, cursor or selection but asks
 * the edit at each call.
 */
#include "platform/qt/read_only_edit.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// The field's text for reading, its cursor and selection for moving through it; no editing.
class ReadOnlyEditAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit ReadOnlyEditAccessible(QLineEdit* edit)
      : QAccessibleWidget(edit, QAccessible::EditableText) {}

  // Qt reaches the text methods through this cast. The static_cast matters: it moves the pointer
  // to the second base class, which cannot be done once it is a void pointer.
  void* interface_cast(QAccessible::InterfaceType t) override {
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return edit()->text();
    return QAccessibleWidget::text(t);
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.editable = false;
    s.selectableText = true;
    return s;
  }

  void selection(int index, int* start, int* end) const override {
    *start = *end = 0;
    if (index == 0 && edit()->hasSelectedText()) {
      *start = edit()->selectionStart();
      *end = edit()->selectionEnd();
    }
  }
  int selectionCount() const override { return edit()->hasSelectedText() ? 1 : 0; }
  void addSelection(int start, int end) override { setSelection(0, start, end); }
  void removeSelection(int) override { edit()->deselect(); }
  // The end is the position after the last character, while QLineEdit wants a length: 2 to 5
  // becomes start 2, length 3.
  void setSelection(int, int start, int end) override { edit()->setSelection(start, end - start); }
  int cursorPosition() const override { return edit()->cursorPosition(); }
  void setCursorPosition(int position) override { edit()->setCursorPosition(position); }
  QString text(int start, int end) const override { return edit()->text().mid(start, end - start); }
  int characterCount() const override { return static_cast<int>(edit()->text().size()); }
  QRect characterRect(int offset) const override {
    const QFontMetrics metrics(edit()->font());
    const int x = metrics.horizontalAdvance(edit()->text().left(offset));
    const int width = metrics.horizontalAdvance(edit()->text().mid(offset, 1));
    const QRect local(x, 0, width, edit()->height());
    return QRect(edit()->mapToGlobal(local.topLeft()), local.size());
  }
  int offsetAtPoint(const QPoint& point) const override {
    return edit()->cursorPositionAt(edit()->mapFromGlobal(point));
  }
  void scrollToSubstring(int start, int) override { edit()->setCursorPosition(start); }
  QString attributes(int offset, int* start, int* end) const override {
    *start = *end = offset;
    return {};
  }

 private:
  QLineEdit* edit() const { return static_cast<QLineEdit*>(widget()); }
};

QAccessibleInterface* ReadOnlyEditInterface(const QString&, QObject* object) {
  // A dynamic_cast, because ReadOnlyEdit declares no Q_OBJECT, which qobject_cast needs.
  if (auto* edit = dynamic_cast<ReadOnlyEdit*>(object)) return new ReadOnlyEditAccessible(edit);
  return nullptr;
}

}  // namespace

ReadOnlyEdit::ReadOnlyEdit(QWidget* parent) : QLineEdit(parent) {
  // The first field created installs the factory and later ones find the static already set, so no
  // separate set-up call is needed.
  static const bool installed = [] {
    QAccessible::installFactory(ReadOnlyEditInterface);
    return true;
  }();
  (void)installed;
  setReadOnly(true);
}
