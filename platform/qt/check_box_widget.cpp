#include "platform/qt/check_box_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// What a screen reader is told of the box. Qt's own accessible check box reports the style's
// click rectangle (the little square and the text) as its place; this one reports the whole
// box, which takes the taps, and keeps the rest: the role, the text as the name, the checked
// state and the toggle and press actions.
class CheckBoxAccessible : public QAccessibleWidget {
 public:
  explicit CheckBoxAccessible(CheckBoxWidget* box)
      : QAccessibleWidget(box, QAccessible::CheckBox) {}

  QString text(QAccessible::Text t) const override {
    QString said = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && said.isEmpty()) said = box()->text().remove(QLatin1Char('&'));
    return said;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = box()->isChecked();
    return s;
  }

  QStringList actionNames() const override {
    QStringList names;
    if (box()->isEnabled()) names << toggleAction() << pressAction();
    return names + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action) override {
    if (!box()->isEnabled()) return;
    // Either way the box's toggled signal tells the dialog, as a tap does.
    if (action == toggleAction()) {
      box()->toggle();
    } else if (action == pressAction()) {
      box()->click();
    } else {
      QAccessibleWidget::doAction(action);
    }
  }

 private:
  QCheckBox* box() const { return static_cast<QCheckBox*>(widget()); }
};

QAccessibleInterface* CheckBoxInterface(const QString&, QObject* object) {
  auto* box = dynamic_cast<CheckBoxWidget*>(object);
  return box ? new CheckBoxAccessible(box) : nullptr;
}

}  // namespace

CheckBoxWidget::CheckBoxWidget(QWidget* parent) : QCheckBox(parent) {
  // Before anything asks for the box's accessible interface, which is then kept.
  static const bool installed = [] {
    QAccessible::installFactory(CheckBoxInterface);
    return true;
  }();
  (void)installed;
}

bool CheckBoxWidget::hitButton(const QPoint& pos) const { return rect().contains(pos); }
