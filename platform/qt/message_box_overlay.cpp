#include "platform/qt/message_box_overlay.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

#include "platform/dialog/dialog.h"
#include "platform/qt/page_layout.h"

namespace {

// With no page open, the box looks as a page of the handheld's full-screen size would.
constexpr int kScreenUnitsWide = 160;
constexpr int kScreenUnitsHigh = 195;
// A box on a wide desktop window stays a box: at most this many of its font's ems across.
constexpr int kWidestEms = 24;

StyleMetrics WindowLook(QSize window) {
  const int pixels = NominalFontPixels(FitPage(window, kScreenUnitsWide, kScreenUnitsHigh));
  return MetricsFor(pixels, pixels, TapPixels(window));
}

// The box is an alert to a screen reader: its caption is its name, its text the description.
QAccessibleInterface* AlertInterface(const QString&, QObject* object) {
  if (object && object->isWidgetType() && object->objectName() == QLatin1String("message-box")) {
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
  }
  return nullptr;
}

// Named from the start, so that the factory above already knows it for what it is.
QWidget* NewCard(QWidget* parent) {
  static const bool alerts = [] {
    QAccessible::installFactory(AlertInterface);
    return true;
  }();
  (void)alerts;
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("message-box"));
  card->setParent(parent);
  return card;
}

QPushButton* NewButton(const QString& text, const QString& name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  button->setAutoDefault(false);  // Enter is the box's own (keyPressEvent)
  button->setFocusPolicy(Qt::StrongFocus);
  return button;
}

}  // namespace

MessageBoxOverlay::MessageBoxOverlay(const QString& caption, const QString& text, UINT type,
                                     QWidget* window)
    : QWidget(window),
      card_(NewCard(this)),
      caption_(new QLabel(caption, card_)),
      scroll_(new QScrollArea(card_)),
      text_(new QLabel(text)),
      ok_((type & 0xF) == MB_YESNO
              ? NewButton(QStringLiteral("Yes"), QStringLiteral("message-box-yes"), card_)
              : NewButton(QStringLiteral("OK"), QStringLiteral("message-box-ok"), card_)),
      cancel_((type & 0xF) == MB_YESNO
                  ? NewButton(QStringLiteral("No"), QStringLiteral("message-box-no"), card_)
              : (type & 0xF) == MB_OKCANCEL
                  ? NewButton(QStringLiteral("Cancel"), QStringLiteral("message-box-cancel"), card_)
                  : nullptr),
      question_((type & 0xF) == MB_YESNO) {
  setObjectName(QStringLiteral("message-box-shade"));
  setAttribute(Qt::WA_StyledBackground);
  card_->setAttribute(Qt::WA_StyledBackground);
  card_->setAccessibleName(caption);
  card_->setAccessibleDescription(text);
  caption_->setObjectName(QStringLiteral("message-box-caption"));
  caption_->setTextFormat(Qt::PlainText);
  text_->setObjectName(QStringLiteral("message-box-text"));
  text_->setTextFormat(Qt::PlainText);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  scroll_->setObjectName(QStringLiteral("message-box-scroll"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setFocusPolicy(Qt::NoFocus);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->setWidgetResizable(true);
  scroll_->setWidget(text_);
  scroll_->viewport()->setObjectName(QStringLiteral("message-box-body"));
  connect(ok_, &QPushButton::clicked, this, [this] { Answer(question_ ? IDYES : IDOK); });
  if (cancel_) {
    connect(cancel_, &QPushButton::clicked, this, [this] { Answer(question_ ? IDNO : IDCANCEL); });
  }
  window->installEventFilter(this);
  hide();
}

int MessageBoxOverlay::Exec() {
  Relayout();
  show();
  raise();
  (question_ ? cancel_ : ok_)->setFocus(Qt::OtherFocusReason);
  if (answer_ == 0) loop_.exec();
  return answer_;
}

void MessageBoxOverlay::Answer(int answer) {
  if (answer_ != 0) return;  // the first answer counts, as a click that closed the box does
  answer_ = answer;
  loop_.quit();
}

void MessageBoxOverlay::Cancel() {
  if (question_) {
    Answer(IDNO);
  } else {
    Answer(cancel_ ? IDCANCEL : IDOK);
  }
}

void MessageBoxOverlay::SetLook(const StyleMetrics& metrics) {
  metrics_ = metrics;
  const StyleMetrics shown = metrics_.font > 0 ? metrics_ : WindowLook(parentWidget()->size());
  setStyleSheet(PageStyleSheet(shown, QApplication::font().family()));
  Relayout();
}

bool MessageBoxOverlay::event(QEvent* event) {
  // While the box is open, no key of the window works as a shortcut (the soft keys' F1 and
  // F2 among them): every key goes to the box.
  if (event->type() == QEvent::ShortcutOverride) {
    event->accept();
    return true;
  }
  return QWidget::event(event);
}

bool MessageBoxOverlay::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    if (metrics_.font <= 0) {
      SetLook(metrics_);
    } else {
      Relayout();
    }
  }
  return QWidget::eventFilter(watched, event);
}

void MessageBoxOverlay::keyPressEvent(QKeyEvent* event) {
  QScrollBar* bar = scroll_->verticalScrollBar();
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (cancel_ && cancel_->hasFocus()) {
        Cancel();
      } else {
        ok_->click();
      }
      return;
    case Qt::Key_Escape:
      Cancel();
      return;
    // Arrows move between the buttons (QAbstractButton's own); the page keys scroll.
    case Qt::Key_PageUp:
      bar->triggerAction(QAbstractSlider::SliderPageStepSub);
      return;
    case Qt::Key_PageDown:
      bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
      return;
    default:
      QWidget::keyPressEvent(event);
  }
}

bool MessageBoxOverlay::focusNextPrevChild(bool next) {
  // Tab goes round the box's buttons and never to the page below.
  const QList<QPushButton*> buttons = Buttons();
  const auto at =
      std::find_if(buttons.begin(), buttons.end(), [](QPushButton* b) { return b->hasFocus(); });
  const qsizetype count = buttons.size();
  const qsizetype from = at == buttons.end() ? (next ? count - 1 : 0) : at - buttons.begin();
  const qsizetype to = (from + (next ? 1 : count - 1)) % count;
  buttons[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

QList<QPushButton*> MessageBoxOverlay::Buttons() const {
  QList<QPushButton*> buttons{ok_};
  if (cancel_) buttons << cancel_;
  return buttons;
}

void MessageBoxOverlay::Relayout() {
  const QSize window = parentWidget()->size();
  setGeometry(QRect(QPoint(0, 0), window));
  const StyleMetrics m = metrics_.font > 0 ? metrics_ : WindowLook(window);
  ensurePolished();
  for (QWidget* w : std::initializer_list<QWidget*>{card_, caption_, text_}) w->ensurePolished();
  for (QPushButton* button : Buttons()) button->ensurePolished();
  constexpr int kBorder = 1;
  const int margin = m.padding * 2;  // between the window's edges and the box
  const int pad = m.padding * 2;     // inside the box, around the text and the buttons
  const int cardWidth = std::max(1, std::min(window.width() - 2 * margin, m.font * kWidestEms));
  const int textWidth = std::max(1, cardWidth - 2 * kBorder - 2 * pad);
  const int buttonHeight = m.row;
  const int fixed = 2 * kBorder + m.bar + 3 * pad + buttonHeight;
  const int roomForText =
      std::max(text_->fontMetrics().height(), window.height() - 2 * margin - fixed);
  // The bar is there or not by this rule alone: left to the scroll area, a text that grows
  // with the font keeps a bar it no longer needs, and is wrapped narrower for it.
  const int fullHeight = text_->heightForWidth(textWidth);
  const bool scrolls = fullHeight > roomForText;
  scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  const int textHeight = scrolls ? roomForText : fullHeight;
  const int cardHeight = fixed + textHeight;
  card_->setGeometry((window.width() - cardWidth) / 2,
                     std::max(0, (window.height() - cardHeight) / 2), cardWidth, cardHeight);
  caption_->setGeometry(kBorder, kBorder, cardWidth - 2 * kBorder, m.bar);
  scroll_->setGeometry(kBorder + pad, kBorder + m.bar + pad, textWidth, textHeight);
  PlaceButtons(m, cardWidth - kBorder - pad, cardHeight - kBorder - pad - buttonHeight);
}

void MessageBoxOverlay::PlaceButtons(const StyleMetrics& m, int right, int top) {
  // At the box's right edge, OK before Cancel.
  const QList<QPushButton*> buttons = Buttons();
  for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
    QPushButton* button = *it;
    const int width = std::max(
        m.font * 4, button->fontMetrics().horizontalAdvance(button->text()) + 4 * m.padding);
    button->setGeometry(right - width, top, width, m.row);
    right -= width + m.spacing * 2;
  }
}
