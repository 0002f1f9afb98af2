// One widget per control of a dialog: made from the control's state, kept in step with the
// model, and turning the user's acts on it into the model's user actions.
#pragma once

#include <QFont>
#include <QWidget>

#include "platform/dialog/view.h"
#include "platform/qt/view_style.h"

// A widget for the control, named "control-ID", its acts going to the dialog.
QWidget* CreateControlWidget(HWND dialog, const WindowState& control, QWidget* parent);
// Shows the model's state in the widget without reporting it back as a user's act.
void ApplyControlState(QWidget* widget, const WindowState& control);
// The width the control's texts need at that font and look; 0 when its texts may scroll.
int NeededWidth(const WindowState& control, const QFont& font, const StyleMetrics& metrics);
