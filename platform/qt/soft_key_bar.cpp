#include "platform/qt/soft_key_bar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>

#include <algorithm>

#include "platform/qt/soft_key_accessible.h"

SoftKeyBar::SoftKeyBar(QWidget* parent)
    : QWidget(parent), left_(new QPushButton(this)), right_(new QPushButton(this)) {
  // Before anything asks for the keys' accessible interfaces, which are then kept.
  InstallSoftKeyAccessible();
  // Each menu is its key's child, so that a screen reader finds it below the key.
  leftMenu_ = new QMenu(left_);
  rightMenu_ = new QMenu(right_);
  setAttribute(Qt::WA_StyledBackground);
  setObjectName(QStringLiteral("softkey-bar"));
  left_->setObjectName(QStringLiteral("softkey-left"));
  right_->setObjectName(QStringLiteral("softkey-right"));
  leftMenu_->setObjectName(QStringLiteral("softkey-left-menu"));
  rightMenu_->setObjectName(QStringLiteral("softkey-right-menu"));
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(left_);
  layout->addStretch(1);
  layout->addWidget(right_);
  for (QPushButton* key : {left_, right_}) {
    key->setFocusPolicy(Qt::NoFocus);
    key->hide();
  }
  for (QMenu* menu : {leftMenu_, rightMenu_}) {
    // A screen reader triggers an item without the click that would close the menu.
    connect(menu, &QMenu::triggered, menu, &QMenu::hide);
  }
  connect(left_, &QPushButton::clicked, this, [this] { Pressed(left_, leftMenu_, leftCommand_); });
  connect(right_, &QPushButton::clicked, this,
          [this] { Pressed(right_, rightMenu_, rightCommand_); });
}

void SoftKeyBar::SetMenu(const std::vector<MenuEntry>& entries) {
  entries_ = entries;
  SetKey(left_, leftMenu_, entries_.size() > 0 ? &entries_[0] : nullptr);
  SetKey(right_, rightMenu_, entries_.size() > 1 ? &entries_[1] : nullptr);
  leftCommand_ = entries_.size() > 0 ? entries_[0].commandId : 0;
  rightCommand_ = entries_.size() > 1 ? entries_[1].commandId : 0;
}

void SoftKeyBar::SetKey(QPushButton* key, QMenu* menu, const MenuEntry* entry) {
  menu->clear();
  key->setVisible(entry != nullptr);
  if (!entry) return;
  key->setText(QString::fromStdU16String(entry->text));
  // The open menu is named by its key, as a reader would announce "Menu, popup menu".
  menu->setTitle(key->text());
  menu->setAccessibleName(key->text());
  // A key that opens a menu says so; its text is its name.
  key->setAccessibleDescription(entry->popup.empty() ? QString() : QStringLiteral("Opens a menu"));
  // The handheld's soft keys are keys of the device; F1 and F2 stand in for them. Set after
  // the text, which would put its own mnemonic in their place.
  key->setShortcut(key == left_ ? Qt::Key_F1 : Qt::Key_F2);
  for (const MenuEntry& item : entry->popup) {
    QAction* action = menu->addAction(QString::fromStdU16String(item.text));
    action->setObjectName(QStringLiteral("menu-%1").arg(item.commandId));
    const int command = item.commandId;
    // Queued, so that the command (which may open a dialog) runs once the menu has closed.
    connect(
        action, &QAction::triggered, this, [this, command] { emit commandChosen(command); },
        Qt::QueuedConnection);
  }
}

void SoftKeyBar::Pressed(QPushButton* key, QMenu* menu, int commandId) {
  if (commandId != 0) {
    emit commandChosen(commandId);
    return;
  }
  if (menu->isEmpty()) return;
  // Opened above the key, at the bar's edge on the key's side; below it when the bar lies at
  // the window's top, as it does in a window wider than tall.
  const QSize size = menu->sizeHint();
  const int x = key == right_ ? key->width() - size.width() : 0;
  const bool roomAbove = key->mapTo(key->window(), QPoint(0, 0)).y() >= size.height();
  menu->popup(key->mapToGlobal(QPoint(x, roomAbove ? -size.height() : key->height())));
}

int SoftKeyBar::NeededWidth(int fontPixels, int height, int margin, int padding) const {
  int needed = 2 * (margin / 2) + std::max(0, layout()->spacing()) * 2;
  for (QPushButton* key : {left_, right_}) {
    if (!key->isVisibleTo(this)) continue;
    key->ensurePolished();
    QFont font = key->font();
    font.setPixelSize(fontPixels);
    needed += std::max(height * 2, QFontMetrics(font).horizontalAdvance(key->text()) + 2 * padding);
  }
  return needed;
}

void SoftKeyBar::SetSizes(int height, int margin) {
  for (QPushButton* key : {left_, right_}) {
    key->setMinimumWidth(height * 2);
    key->setFixedHeight(height - 2 * (margin / 2));
  }
  setFixedHeight(height);
  layout()->setContentsMargins(margin / 2, 0, margin / 2, 0);
  // The keys take the new margins at once, not on a later round of the event loop.
  layout()->activate();
}
