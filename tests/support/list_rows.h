// A list box's rows as the program's messages see them (LB_GETCOUNT, LB_GETTEXT, LB_GETITEMDATA,
// LB_GETSEL), the same for a list of added rows and one whose rows come from a source.
#pragma once

#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/view.h"

inline std::vector<ItemState> ListRows(HWND dialog, int id) {
  std::vector<ItemState> rows;
  const LRESULT count = SendDlgItemMessageW(dialog, id, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const auto row = static_cast<WPARAM>(i);
    WCHAR text[kMaxRowCopy + 1] = {};
    const LRESULT length =
        SendDlgItemMessageW(dialog, id, LB_GETTEXT, row, reinterpret_cast<LPARAM>(text));
    rows.push_back(
        ItemState{std::u16string(text, length > 0 ? static_cast<std::size_t>(length) : 0),
                  SendDlgItemMessageW(dialog, id, LB_GETITEMDATA, row, 0),
                  SendDlgItemMessageW(dialog, id, LB_GETSEL, row, 0) == 1});
  }
  return rows;
}
