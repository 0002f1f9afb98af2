/*
 * Gives each ComboBoxWidget an accessible interface that tells its name, its current choice and
 * its open list apart. InstallComboBoxAccessible registers a factory with Qt, which calls it with
 * an object and takes the interface it returns. The interface keeps no state of its own: it reads
 * the combo box each time it is asked.
 */
#include "platform/qt/combo_box_accessible.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/qt/combo_box_widget.h"

namespace {

class ComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit ComboBoxAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return combo()->currentText();
    const QString own = QAccessibleWidget::text(t);
    // Unnamed, the choice is better than nothing.
    if (t == QAccessible::Name && own.isEmpty()) return combo()->currentText();
    return own;
  }

  // The open list, whose rows a reader walks and picks.
  int childCount() const override { return 1; }
  QAccessibleInterface* child(int index) const override {
    return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && child->object() == combo()->view() ? 0 : -1;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.expandable = true;
    s.hasPopup = true;
    // The popup's visibility is the only record of open or closed; doAction reads it too, so the
    // announced state and the action agree.
    s.expanded = combo()->view()->isVisible();
    return s;
  }

  QStringList actionNames() const override {
    return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name != showMenuAction() && name != pressAction()) {
      QAccessibleWidget::doAction(name);
      return;
    }
    if (combo()->view()->isVisible()) {
      combo()->hidePopup();
    } else {
      combo()->showPopup();
    }
  }

 private:
  QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* ComboBoxInterface(const QString&, QObject* object) {
  // Null leaves any other object to Qt's remaining factories.
  if (auto* combo = dynamic_cast<ComboBoxWidget*>(object)) return new ComboBoxAccessible(combo);
  return nullptr;
}

}  // namespace

void InstallComboBoxAccessible() {
  // The static's initialiser runs once per process, so later calls register no second factory.
  static const bool installed = [] {
    QAccessible::installFactory(ComboBoxInterface);
    return true;
  }();
  (void)installed;
}
