// How a screen reader meets a drop-down list: named by its label like any field, its choice
// as its value. Qt on Linux gives a combo box its current text as its name, so a reader would
// say "1 sec" with nothing to tell which list that is.
#pragma once

// Makes every ComboBoxWidget made from now on speak so; once is enough.
void InstallComboBoxAccessible();
