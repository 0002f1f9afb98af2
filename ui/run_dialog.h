#pragma once

#include "platform/dialog/dialog.h"

// Runs the program's dialog template modally with the procedure, no owner, parameter 0;
// the dialog's result, or -1 when the template cannot be found.
INT_PTR RunDialog(int templateId, DLGPROC procedure);
