#include "platform/qt/soft_key_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QMenu>
#include <QPushButton>

namespace {

class SoftKeyAccessible : public QAccessibleWidget {
 public:
  explicit SoftKeyAccessible(QPushButton* key) : QAccessibleWidget(key, QAccessible::Button) {}

  QAccessible::Role role() const override {
    return HasMenu() ? QAccessible::ButtonMenu : QAccessible::Button;
  }

  QString text(QAccessible::Text t) const override {
    const QString own = QAccessibleWidget::text(t);
    // The base class's name wins; without one the label stands in, less its mnemonic marks, so
    // "&Menu" is read as "Menu".
    if (t == QAccessible::Name && own.isEmpty()) return key()->text().remove(QLatin1Char('&'));
    if (t == QAccessible::Accelerator) return key()->shortcut().toString();
    return own;
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.pressed = key()->isDown();
    if (HasMenu()) {
      s.hasPopup = true;
      s.expandable = true;
      s.expanded = Menu()->isVisible();
    }
    return s;
  }

  // The open menu, and only while it is open: a closed one shows nothing to walk.
  int childCount() const override { return HasMenu() && Menu()->isVisible() ? 1 : 0; }
  QAccessibleInterface* child(int index) const override {
    // childCount decides here and in indexOfChild, so the three agree: an open menu is child 0,
    // while a closed or empty one gives null and -1.
    return index == 0 && childCount() == 1 ? QAccessible::queryAccessibleInterface(Menu())
                                           : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    return child && childCount() == 1 && child->object() == Menu() ? 0 : -1;
  }

  QStringList actionNames() const override {
    QStringList names{pressAction()};
    if (HasMenu()) names << showMenuAction();
    return names + QAccessibleWidget::actionNames();
  }
  void doAction(const QString& name) override {
    if (name == pressAction() || name == showMenuAction()) {
      // The key's own way: a command, or its menu opened where a finger would open it. Posted:
      // a command may open a page, whose modal run would keep the reader's call unanswered.
      // The key is the call's context: a key gone meanwhile gets no call.
      QPushButton* pressed = key();
      QMetaObject::invokeMethod(
          pressed,
          [pressed] {
            if (pressed->isEnabled()) pressed->click();
          },
          Qt::QueuedConnection);
      return;
    }
    QAccessibleWidget::doAction(name);
  }

 private:
  QPushButton* key() const { return static_cast<QPushButton*>(widget()); }
  QMenu* Menu() const { return key()->findChild<QMenu*>(QString(), Qt::FindDirectChildrenOnly); }
  bool HasMenu() const {
    const QMenu* menu = Menu();
    return menu && !menu->isEmpty();
  }
};

QAccessibleInterface* SoftKeyInterface(const QString&, QObject* object) {
  auto* key = qobject_cast<QPushButton*>(object);
  if (key && key->objectName().startsWith(QLatin1String("softkey-")))
    return new SoftKeyAccessible(key);
  // Null leaves the object to Qt's other factories and defaults.
  return nullptr;
}

}  // namespace

void InstallSoftKeyAccessible() {
  // A static local is initialised once, so repeated calls, one from each bar, register the factory
  // a single time.
  static const bool installed = [] {
    QAccessible::installFactory(SoftKeyInterface);
    return true;
  }();
  (void)installed;
}
