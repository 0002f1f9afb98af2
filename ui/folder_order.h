// The order of the save page's folder list, as a file chooser sorts: by name without regard
// to case, numbers by their value ("track2" before "track10"), hidden folders (names that
// begin with ".") after the others. Linux delivers a folder's entries in no order at all.
#pragma once

#include <string>

// A strict weak order over folder names (UTF-16); names that differ only in case or in a
// number's leading zeros are ordered by their units, so that no two names tie.
bool FolderSortsBefore(const std::u16string& a, const std::u16string& b);
