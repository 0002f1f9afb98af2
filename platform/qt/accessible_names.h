// The names a screen reader says for a page's controls: a field by the static text that
// labels it in the template, a control whose text says too little by the name the resources
// give it, a button or check box by its own text.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/dialog/view.h"

// The index of the static text that labels the field at that index (an edit, combo box or
// list box), -1 when none does: the nearest non-empty static text just above the field and
// aligned with it, or just before it on its row, with no other control between them.
int LabelIndexFor(const std::vector<WindowState>& controls, std::size_t field);

// Names every widget of the page (widgets[i] shows controls[i]) and makes each field's label
// its buddy. Called again whenever a control's text changes.
void NameControls(int templateId, const std::vector<WindowState>& controls,
                  const std::vector<QWidget*>& widgets);
