/*
 * Makes the Qt widget for each kind of dialog control, copies the model's state into it, and
 * measures how wide its texts need it to be. Data runs both ways: signals connected at creation
 * carry the user's acts to the model by dialog handle and control id, while state from the model
 * is written with the widget's signals blocked, so that one direction does not set off the other.
 * A new widget gets its first state through the same function as its later updates. The width
 * measurement touches no widget and works from state, font and metrics alone.
 */
#include "platform/qt/control_widgets.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

#include "platform/dialog/user_actions.h"
#include "platform/qt/check_box_widget.h"
#include "platform/qt/combo_box_widget.h"
#include "platform/qt/list_box_widget.h"
#include "platform/qt/picture_label.h"
#include "platform/qt/plot_widget.h"
#include "platform/qt/read_only_edit.h"

namespace {

QString ToQt(const std::u16string& text) { return QString::fromStdU16String(text); }

// Centre is tested before right, so a style with both bits is centred. Left is what remains when
// neither bit is set.
Qt::Alignment EditAlignment(DWORD style) {
  if (style & ES_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
  if (style & ES_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

Qt::Alignment LabelAlignment(DWORD style) {
  if (style & SS_CENTER) return Qt::AlignHCenter | Qt::AlignVCenter;
  if (style & SS_RIGHT) return Qt::AlignRight | Qt::AlignVCenter;
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Reads only the kind, id and style; texts and values follow in ApplyControlState. The lambdas
// copy the handle and id rather than keep a reference to the state, which may be gone by the time
// the user acts. Each connection has the widget itself as context and ends with it.
QWidget* CreateWidget(HWND dialog, const WindowState& c, QWidget* parent) {
  const int id = c.id;
  switch (c.kind) {
    case ControlKind::PushButton: {
      auto* button = new QPushButton(parent);
      // Enter presses the focused button, as Space does.
      button->setAutoDefault(true);
      QObject::connect(button, &QPushButton::clicked, button,
                       [dialog, id] { ClickButton(dialog, id); });
      return button;
    }
    case ControlKind::CheckBox: {
      auto* box = new CheckBoxWidget(parent);
      // toggled, not clicked: a screen reader's toggle action changes the box without a click.
      // The model's own changes are made with the signals blocked.
      QObject::connect(box, &QCheckBox::toggled, box, [dialog, id] { ClickButton(dialog, id); });
      return box;
    }
    case ControlKind::Edit: {
      QLineEdit* edit = (c.style & ES_READONLY) ? new ReadOnlyEdit(parent) : new QLineEdit(parent);
      edit->setAlignment(EditAlignment(c.style));
      // Formatted numbers: digits with sign and decimal separator, no word suggestions.
      if (c.style & ES_DECIMAL) {
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly | Qt::ImhNoPredictiveText);
      }
      // textChanged, not textEdited: a screen reader sets a field's text without typing it.
      // The model's own changes are made with the signals blocked, so they are not echoed.
      QObject::connect(edit, &QLineEdit::textChanged, edit, [dialog, id](const QString& text) {
        TypeText(dialog, id, text.toStdU16String());
      });
      return edit;
    }
    case ControlKind::Label: {
      auto* label = new QLabel(parent);
      // QLabel otherwise guesses the format, and a text that looks like markup would be rendered
      // as such instead of shown as written.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(LabelAlignment(c.style));
      return label;
    }
    case ControlKind::ComboBox: {
      auto* combo = new ComboBoxWidget(parent);
      // QComboBox emits activated only for a user's choice, even of the row already chosen;
      // setting the index from code does not emit it.
      QObject::connect(combo, &QComboBox::activated, combo,
                       [dialog, id](int index) { ChooseComboItem(dialog, id, index); });
      return combo;
    }
    case ControlKind::ListBox: {
      auto* list = new ListBoxWidget(c.style, parent);
      QObject::connect(list, &ListBoxWidget::rowTapped, list,
                       [dialog, id](int row) { TapListRow(dialog, id, row); });
      QObject::connect(list, &ListBoxWidget::rowDoubleTapped, list,
                       [dialog, id](int row) { DoubleTapListRow(dialog, id, row); });
      return list;
    }
    case ControlKind::Plot:
      return new PlotWidget(parent);
    case ControlKind::Picture:
    case ControlKind::Icon:
    case ControlKind::Dialog:
      break;
  }
  return new PictureLabel(c.kind, parent);
}

// Compares in order, so the same texts in another order count as different. The size check comes
// first and keeps items[i] within range.
bool SameTexts(const std::vector<ItemState>& items, const QStringList& shown) {
  if (static_cast<qsizetype>(items.size()) != shown.size()) return false;
  for (qsizetype i = 0; i < shown.size(); ++i) {
    if (ToQt(items[i].text) != shown[i]) return false;
  }
  return true;
}

QStringList Texts(const std::vector<ItemState>& items) {
  QStringList texts;
  for (const ItemState& item : items) texts << ToQt(item.text);
  return texts;
}

// Refills the list only when its texts differ, so a change of choice alone leaves the rows in
// place.
void ApplyCombo(ComboBoxWidget* combo, const WindowState& c) {
  QStringList shown;
  for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
  if (!SameTexts(c.items, shown)) {
    combo->clear();
    combo->addItems(Texts(c.items));
  }
  // Must follow the refill: the index refers to the new rows, and filling an empty QComboBox makes
  // row 0 current by itself, even when the model has no choice (-1).
  combo->SetChoice(c.currentSelection);
}

}  // namespace

QWidget* CreateControlWidget(HWND dialog, const WindowState& control, QWidget* parent) {
  QWidget* widget = CreateWidget(dialog, control, parent);
  widget->setObjectName(QStringLiteral("control-%1").arg(control.id));
  widget->setProperty("bordered", (control.style & WS_BORDER) != 0);
  widget->setProperty("controlId", control.id);
  const bool focusable = control.kind != ControlKind::Label &&
                         control.kind != ControlKind::Picture &&
                         control.kind != ControlKind::Icon && control.kind != ControlKind::Plot;
  // StrongFocus takes the focus by Tab and by click, ClickFocus by click alone. DialogPage links
  // into its tab order the widgets whose policy includes Tab, so this has to be set before it
  // looks.
  if (focusable)
    widget->setFocusPolicy((control.style & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
  // The signals are connected by now, but the first state is applied with them blocked, so
  // creating a widget reports nothing to the model.
  ApplyControlState(widget, control);
  return widget;
}

// The state's kind must be the one the widget was created for, since the casts below are
// unchecked.
void ApplyControlState(QWidget* widget, const WindowState& c) {
  // Lasts until the function returns. Without it setChecked, for one, would emit toggled and send
  // the model's own change back as a click.
  const QSignalBlocker quiet(widget);
  widget->setEnabled(c.enabled);
  widget->setVisible((c.style & WS_VISIBLE) != 0);
  switch (c.kind) {
    case ControlKind::PushButton:
      static_cast<QPushButton*>(widget)->setText(ToQt(c.text));
      break;
    case ControlKind::CheckBox: {
      auto* box = static_cast<QCheckBox*>(widget);
      box->setText(ToQt(c.text));
      box->setChecked(c.check != 0);
      break;
    }
    case ControlKind::Edit: {
      auto* edit = static_cast<QLineEdit*>(widget);
      // Setting the same text again would only move the user's cursor.
      if (edit->text() != ToQt(c.text)) edit->setText(ToQt(c.text));
      // Each selection the program asks for is made once, so that later changes keep the
      // user's own cursor and selection.
      if (widget->property("selectionRequests").toInt() != c.selectionRequests) {
        // A new widget lacks this property, which then reads as 0, so a request counted before the
        // widget existed is still carried out. The text is set beforehand because the positions
        // refer to it.
        widget->setProperty("selectionRequests", c.selectionRequests);
        // Qt wants a start and a length: a selection from 2 to 5 becomes 3 characters from
        // position 2.
        edit->setSelection(c.selectionStart, c.selectionEnd - c.selectionStart);
      }
      break;
    }
    case ControlKind::Label:
      static_cast<QLabel*>(widget)->setText(ToQt(c.text));
      break;
    case ControlKind::ComboBox:
      ApplyCombo(static_cast<ComboBoxWidget*>(widget), c);
      break;
    case ControlKind::ListBox:
      static_cast<ListBoxWidget*>(widget)->Apply(c);
      break;
    case ControlKind::Picture:
    case ControlKind::Icon:
      static_cast<PictureLabel*>(widget)->Show(c.imageResourceId);
      break;
    case ControlKind::Plot:
      static_cast<PlotWidget*>(widget)->Show(c.plot);
      break;
    case ControlKind::Dialog:
      break;
  }
}

// DialogPage calls this with ever smaller fonts until the result fits the control's rectangle, so
// a result of 0 fits at any size.
int NeededWidth(const WindowState& c, const QFont& font, const StyleMetrics& m) {
  const QFontMetrics metrics(font);
  // A pixel or two of slack: advances are rounded, and a text that just fits looks cramped.
  constexpr int kSlack = 2;
  const int frame = 2;  // the border, both sides
  const int text = metrics.horizontalAdvance(ToQt(c.text));
  switch (c.kind) {
    case ControlKind::Label:
      return c.text.empty() ? 0 : text + kSlack;
    case ControlKind::PushButton:
      // With a text of 40 pixels and a padding of 6 this gives 40 + 12 + 2 + 2 = 56.
      return text + 2 * m.padding + frame + kSlack;
    case ControlKind::CheckBox:
      return m.indicator + m.spacing + text + kSlack;
    // Measured by the widest item, not the current one, so another choice does not change the
    // width needed. A list with no items, or only empty ones, asks for nothing.
    case ControlKind::ComboBox: {
      int widest = 0;
      for (const ItemState& item : c.items) {
        widest = std::max(widest, metrics.horizontalAdvance(ToQt(item.text)));
      }
      return widest == 0 ? 0 : widest + 2 * m.padding + m.arrow + frame + kSlack;
    }
    default:
      return 0;
  }
}
