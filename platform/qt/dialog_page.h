// One dialog as a full page of the window: the title bar, the controls laid out from the
// template's dialog units, and the soft-key bar. The page shows what the model holds and
// turns the user's acts on it into the model's user actions.
#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

#include "platform/dialog/view.h"
#include "platform/qt/page_columns.h"
#include "platform/qt/page_layout.h"
#include "platform/qt/view_style.h"

class QScrollArea;
class SoftKeyBar;
class TitleBar;

class DialogPage : public QWidget {
  Q_OBJECT

 public:
  DialogPage(HWND dialog, const WindowState& state, QWidget* parent);

  HWND dialog() const { return dialog_; }
  int templateId() const { return templateId_; }
  // Brings the dialog's frame, or one of its controls, up to date with the model; false when
  // the window is not this page's (or no longer exists).
  bool Update(HWND window);
  // The dialog's handle and its controls'.
  std::vector<HWND> Handles() const;
  // The modal run begins: from now on the dialog hears of the page's size.
  void Opened();
  void FocusFirstTabStop();
  // Keeps and gives back the focus while another page lies over this one.
  void RememberFocus();
  void RestoreFocus();
  // The look the page has at its present size.
  const StyleMetrics& metrics() const { return metrics_; }

 signals:
  // The page's look changed with its size.
  void metricsChanged();
  // A widget of the page now shows what the model holds.
  void widgetUpdated(QWidget* widget);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Control {
    HWND handle;
    WindowState state;
    QWidget* widget;
  };

  void UpdateFrame(const WindowState& state);
  void UpdateNames();
  void Relayout();
  int FittedFontPixels(const std::vector<QRect>& rects, int nominal, int barFont) const;
  // Labels too long for their box in a page taken apart into one column wrap onto more lines,
  // the controls under them moved down: it is the page's font that they keep.
  void WrapLabels(PageColumns& page, const PageScale& scale);
  // The page font's pixel size at that scale, with the desktop's text scaling.
  int TextPixels(const PageScale& scale) const;
  void PlaceBars(bool wide);
  // A page taller than its window scrolls in an area made when first needed; back in a wider
  // window, the content leaves it again.
  void PlaceContent(bool scrolled, QRect area, QSize content);

  HWND dialog_;
  int templateId_;
  int dialogWidth_;
  TitleBar* title_;
  QWidget* content_;
  QScrollArea* scroll_ = nullptr;
  SoftKeyBar* softKeys_;
  std::vector<Control> controls_;  // in template (tab) order
  std::vector<bool> wraps_;        // the labels that wrap, by control
  StyleMetrics metrics_;
  bool opened_ = false;
  QSize reportedSize_;
  QPointer<QWidget> focus_;
};
