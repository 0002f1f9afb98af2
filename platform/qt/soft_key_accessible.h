// How a screen reader meets a soft key: a button named by its text, pressed by its action,
// and, for a key with a menu, a menu button whose open menu is its child. Qt leaves popups
// out of the program's accessible tree, so without this a reader walking the tree never finds
// the menu's items.
#pragma once

// Makes every soft key (a push button named "softkey-...", its menu its child QMenu) made
// from now on speak so; once is enough.
void InstallSoftKeyAccessible();
