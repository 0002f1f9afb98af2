/*
 * Lays out a caption beside an optional button and measures the result. SetSizes fixes the heights
 * and stores the margin that FreeRoom later subtracts, so it has to run before FreeRoom is asked.
 * NeededWidth works from its arguments instead, so a size can be tried without applying it.
 */
#include "platform/qt/title_bar.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

TitleBar::TitleBar(QWidget* parent)
    : QWidget(parent),
      caption_(new QLabel(this)),
      ok_(new QPushButton(QStringLiteral("ok"), this)) {
  setAttribute(Qt::WA_StyledBackground);
  setObjectName(QStringLiteral("title-bar"));
  caption_->setObjectName(QStringLiteral("title-caption"));
  // Markup in a caption is shown literally; QLabel would otherwise guess at rich text.
  caption_->setTextFormat(Qt::PlainText);
  ok_->setObjectName(QStringLiteral("title-ok"));
  ok_->setAccessibleName(QStringLiteral("OK"));
  ok_->setAccessibleDescription(QStringLiteral("Close this page"));
  // The bar's keys are not in the dialog's tab order, as on the handheld.
  ok_->setFocusPolicy(Qt::NoFocus);
  ok_->hide();
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(caption_, 1);
  layout->addWidget(ok_);
  connect(ok_, &QPushButton::clicked, this, &TitleBar::okPressed);
}

void TitleBar::SetCaption(const QString& caption) { caption_->setText(caption); }

void TitleBar::SetOkShown(bool shown) { ok_->setVisible(shown); }

void TitleBar::SetSizes(int height, int margin) {
  margin_ = margin;
  ok_->setMinimumWidth(height * 3 / 2);
  // Halved before doubling, to match the rounding of the side margin: height 40 and margin 5 give
  // 36.
  ok_->setFixedHeight(height - 2 * (margin / 2));
  setFixedHeight(height);
  layout()->setContentsMargins(margin, 0, margin / 2, 0);
  // The keys take the new margins at once, not on a later round of the event loop.
  layout()->activate();
}

int TitleBar::NeededWidth(int fontPixels, int height, int margin) const {
  caption_->ensurePolished();
  QFont font = caption_->font();
  font.setPixelSize(fontPixels);
  int needed = margin + QFontMetrics(font).horizontalAdvance(caption_->text()) + margin;
  // isVisibleTo also holds before the window is shown. Height 40 and margin 6 add 3 + 60 + 6 = 69.
  if (ok_->isVisibleTo(this)) needed += margin / 2 + height * 3 / 2 + margin;
  return needed;
}

QRect TitleBar::FreeRoom() const {
  caption_->ensurePolished();
  ok_->ensurePolished();
  const int left = margin_ + caption_->sizeHint().width() + margin_;
  int right = width();
  if (ok_->isVisibleTo(this)) {
    right -= margin_ / 2 + std::max(ok_->minimumWidth(), ok_->sizeHint().width()) + margin_;
  }
  // Clamped, so a caption too long for the bar yields an empty rectangle, not a negative width.
  return QRect(left, 0, std::max(0, right - left), height());
}
