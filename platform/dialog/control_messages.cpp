// The messages of list boxes, combo boxes, buttons, pictures and plots.
#include <algorithm>

#include "platform/dialog/model.h"
#include "platform/wide_text.h"

namespace {

// Sorted lists compare case-insensitively: ASCII and Latin-1 letters fold to lower case.
char16_t Fold(char16_t c) {
  // In both ranges a capital sits 32 below its small letter, so 0x41 becomes 0x61 and 0xC9 becomes
  // 0xE9. 0xD7 lies among the Latin-1 capitals but is the multiplication sign, which has no case.
  if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
  return c;
}

bool SortsBefore(const std::u16string& a, const std::u16string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char16_t x, char16_t y) { return Fold(x) < Fold(y); });
}

// A row of -1 compares as a huge unsigned number, so it fails here without a test of its own.
bool InRange(const WindowObject& w, WPARAM row) { return row < w.items.size(); }

bool Multiple(const WindowObject& w) { return (w.style & LBS_MULTIPLESEL) != 0; }

// Shared by list and combo boxes. A null text adds nothing; otherwise the row goes in at the end,
// or at its sorted place, and its index is returned.
LRESULT AddRow(WindowObject& w, LPARAM lParam, bool sorted) {
  if (!lParam) return LB_ERR;
  const auto* text = reinterpret_cast<const WCHAR*>(lParam);
  ItemState item{std::u16string(text, WideLength(text)), 0, false};
  auto at = w.items.end();
  if (sorted) {
    // upper_bound gives the place after the rows that compare equal, so "Apple" and "apple" stay
    // in the order they were added. The search needs rows that are already in this order.
    at = std::upper_bound(
        w.items.begin(), w.items.end(), item,
        [](const ItemState& a, const ItemState& b) { return SortsBefore(a.text, b.text); });
  }
  // Taken before the insert, which may move the rows to new storage and leave the iterator
  // invalid.
  const auto index = at - w.items.begin();
  w.items.insert(at, std::move(item));
  // Keeps the current row on the same item: with row 2 current, an insert at 1 or at 2 makes it 3,
  // one at 3 leaves it. The value -1, no current row, is below every index and stays.
  if (w.current >= index) ++w.current;
  return index;
}

// Writes the selected rows in ascending order and stops once the caller's room is used up: with
// rows 1, 3 and 4 selected and room for 2 it writes 1 and 3 and returns 2.
LRESULT SelectedRows(const WindowObject& w, WPARAM room, LPARAM out) {
  if (!Multiple(w)) return LB_ERR;
  auto* rows = reinterpret_cast<int*>(out);
  LRESULT count = 0;
  for (std::size_t i = 0; i < w.items.size() && static_cast<WPARAM>(count) < room; ++i) {
    if (w.items[i].selected) rows[count++] = static_cast<int>(i);
  }
  return count;
}

// Multiple-selection lists only. Row -1 stands for every row and succeeds on an empty list too;
// another negative row is turned away before the cast to unsigned.
LRESULT SetSelection(WindowObject& w, WPARAM select, LPARAM row) {
  if (!Multiple(w)) return LB_ERR;
  if (row == -1) {
    for (ItemState& item : w.items) item.selected = select != 0;
    return 0;
  }
  if (row < 0 || !InRange(w, static_cast<WPARAM>(row))) return LB_ERR;
  w.items[static_cast<std::size_t>(row)].selected = select != 0;
  return 0;
}

// Single selection: the current row is the one selected row.
LRESULT SetCurrent(WindowObject& w, WPARAM row) {
  // Cleared before the row is checked, so a row out of range, -1 included, leaves nothing selected
  // even though the answer is LB_ERR.
  for (ItemState& item : w.items) item.selected = false;
  const auto index = static_cast<LRESULT>(static_cast<std::intptr_t>(row));
  if (index < 0 || !InRange(w, row)) {
    w.current = -1;
    return LB_ERR;
  }
  w.current = static_cast<int>(index);
  w.items[row].selected = true;
  return index;
}

// The caller has checked that the buffer is not null. A text of 300 units is cut to 255, and the
// terminator goes into the 256th.
LRESULT CopyRowText(const std::u16string& text, LPARAM out) {
  const std::size_t n = std::min<std::size_t>(text.size(), kMaxRowCopy);
  auto* buffer = reinterpret_cast<WCHAR*>(out);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT RowText(const WindowObject& w, WPARAM row, LPARAM out) {
  if (!InRange(w, row) || !out) return LB_ERR;
  return CopyRowText(w.items[row].text, out);
}

// A list whose rows come from its source: the same answers, from the source and the ranges.
// Until it is given a source, a list with LBS_ROWSONDEMAND takes added rows as any list does.
LRESULT OnDemandMessage(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam,
                        bool& changed) {
  // Without a source, as when the first one is being set, the count is 0: every row is out of
  // range and row is -1.
  const int count = w.rowSource ? w.rowSource->Count() : 0;
  const bool inRange = wParam < static_cast<WPARAM>(count);
  const int row = inRange ? static_cast<int>(wParam) : -1;
  changed = true;
  switch (message) {
    case LB_SETROWSOURCE:
    case LB_RESETCONTENT: {
      // lParam points to the caller's shared_ptr, which is copied, so the list shares ownership of
      // the source. A null lParam or LB_RESETCONTENT drops it, and ListMessage then works on
      // w.items again.
      const auto* source = message == LB_SETROWSOURCE
                               ? reinterpret_cast<const std::shared_ptr<const RowSource>*>(lParam)
                               : nullptr;
      w.rowSource = source ? *source : nullptr;
      w.items.clear();
      // The ranges hold row numbers of the old source, which may not exist in the new one.
      w.selectedRows = {};
      w.current = -1;
      return 0;
    }
    case LB_SETSEL:
      if (!Multiple(w)) return LB_ERR;
      if (lParam == -1) {
        // Costs one range however many rows the source has.
        w.selectedRows.SetAll(count, wParam != 0);
        return 0;
      }
      if (lParam < 0 || lParam >= count) return LB_ERR;
      w.selectedRows.Set(static_cast<int>(lParam), wParam != 0);
      return 0;
    case LB_SETCURSEL:
      if (Multiple(w)) return LB_ERR;
      // As in SetCurrent, the old selection goes even when the new row is refused.
      w.selectedRows = {};
      w.current = row;
      if (row < 0) return LB_ERR;
      w.selectedRows.Set(row, true);
      return row;
  }
  // Each case above returns, so what arrives here changes nothing that is drawn.
  changed = false;
  switch (message) {
    case LB_GETITEMDATA:
      return inRange ? w.rowSource->Data(row) : LB_ERR;
    case LB_GETSELCOUNT:
      return Multiple(w) ? static_cast<LRESULT>(w.selectedRows.Count()) : LB_ERR;
    case LB_GETSELITEMS:
      if (!Multiple(w)) return LB_ERR;
      return static_cast<LRESULT>(w.selectedRows.CopyRows(reinterpret_cast<int*>(lParam), wParam));
    case LB_GETSEL:
      return inRange ? (w.selectedRows.Contains(row) ? 1 : 0) : LB_ERR;
    case LB_GETCURSEL:
      return w.current;
    case LB_GETTEXT:
      return inRange && lParam ? CopyRowText(w.rowSource->Text(row), lParam) : LB_ERR;
    case LB_GETTEXTLEN:
      return inRange ? static_cast<LRESULT>(w.rowSource->Text(row).size()) : LB_ERR;
    case LB_GETCOUNT:
      return count;
  }
  // LB_ADDSTRING, LB_SETITEMDATA: the rows are the source's.
  return message == LB_ADDSTRING || message == LB_SETITEMDATA ? LB_ERR : 0;
}

// Sends a message to the rows held in w.items or, once there is a source, to OnDemandMessage. A
// source is accepted only by a list with LBS_ROWSONDEMAND, and LB_SETROWSOURCE goes there even
// while the list has none.
LRESULT ListMessage(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam, bool& changed) {
  if (message == LB_SETROWSOURCE && (w.style & LBS_ROWSONDEMAND) == 0) return LB_ERR;
  if (w.rowSource || message == LB_SETROWSOURCE) {
    return OnDemandMessage(w, message, wParam, lParam, changed);
  }
  changed = true;
  switch (message) {
    case LB_ADDSTRING:
      return AddRow(w, lParam, (w.style & LBS_SORT) != 0);
    case LB_RESETCONTENT:
      w.items.clear();
      w.current = -1;
      return 0;
    case LB_SETSEL:
      return SetSelection(w, wParam, lParam);
    case LB_SETCURSEL:
      return Multiple(w) ? LB_ERR : SetCurrent(w, wParam);
  }
  // LB_SETITEMDATA is among these because a row's data is not its text: storing it reports no
  // change.
  changed = false;
  switch (message) {
    case LB_SETITEMDATA:
      if (!InRange(w, wParam)) return LB_ERR;
      w.items[wParam].data = lParam;
      return 0;
    case LB_GETITEMDATA:
      return InRange(w, wParam) ? w.items[wParam].data : LB_ERR;
    case LB_GETSELCOUNT:
      return Multiple(w) ? std::count_if(w.items.begin(), w.items.end(),
                                         [](const ItemState& i) { return i.selected; })
                         : LB_ERR;
    case LB_GETSELITEMS:
      return SelectedRows(w, wParam, lParam);
    case LB_GETSEL:
      return InRange(w, wParam) ? (w.items[wParam].selected ? 1 : 0) : LB_ERR;
    case LB_GETCURSEL:
      return w.current;
    case LB_GETTEXT:
      return RowText(w, wParam, lParam);
    case LB_GETTEXTLEN:
      return InRange(w, wParam) ? static_cast<LRESULT>(w.items[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT:
      return static_cast<LRESULT>(w.items.size());
  }
  return 0;
}

// Uses the same rows and helpers as a list box; LB_ERR from them serves as CB_ERR, both being -1.
LRESULT ComboMessage(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam, bool& changed) {
  changed = message == CB_ADDSTRING || message == CB_RESETCONTENT;
  switch (message) {
    case CB_ADDSTRING:
      return AddRow(w, lParam, false);
    case CB_RESETCONTENT:
      w.items.clear();
      w.current = -1;
      return 0;
    case CB_SETCURSEL: {
      // The row it shows already is no change to draw.
      const int before = w.current;
      const LRESULT result = SetCurrent(w, wParam);
      // A refused row sets current to -1, which counts as a change only if a row was shown before.
      changed = w.current != before;
      return result;
    }
    case CB_GETCURSEL:
      return w.current;
    case CB_GETCOUNT:
      return static_cast<LRESULT>(w.items.size());
  }
  return 0;
}

// The selection's ends are clamped to the text as it is now: a text set later may be shorter.
LRESULT EditMessage(WindowObject& w, UINT message, WPARAM wParam, LPARAM lParam, bool& changed) {
  const auto length = static_cast<std::intptr_t>(w.text.size());
  // Negative positions and those past the end both become the end: in a text of 5 units, 2 and -1
  // select from 2 to 5, and 9 becomes 5.
  const auto clamp = [length](std::intptr_t at) {
    return static_cast<int>(at < 0 || at > length ? length : at);
  };
  changed = message == EM_SETSEL;
  if (changed) {
    w.selectionStart = clamp(static_cast<std::intptr_t>(wParam));
    w.selectionEnd = clamp(lParam);
    // Goes up even when the same range is asked for again, so a repeated request can be told from
    // none.
    ++w.selectionRequests;
    return 0;
  }
  if (message != EM_GETSEL) return 0;
  const int start = std::min(clamp(w.selectionStart), clamp(w.selectionEnd));
  const int end = clamp(w.selectionEnd);
  if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
  if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
  // Start 2 and end 5 give 0x00050002. Each half keeps only 16 bits, so positions above 65535 are
  // whole only in the DWORDs written above.
  return static_cast<LRESULT>((start & 0xFFFF) | ((end & 0xFFFF) << 16));
}

LRESULT PictureMessage(ModelAccess& access, WindowObject& w, UINT message, WPARAM wParam,
                       LPARAM lParam, bool& changed) {
  changed = false;
  if (wParam != IMAGE_BITMAP) return 0;
  // Read before the new handle replaces it. The old bitmap is handed back, not deleted here.
  const LRESULT previous = reinterpret_cast<LRESULT>(w.image);
  if (message == STM_SETIMAGE) {
    // A cycle loads its picture anew each time: only another picture is a change to draw.
    const int before = w.imageResourceId;
    w.image = reinterpret_cast<HBITMAP>(lParam);
    w.imageResourceId = BitmapResourceIdLocked(access, w.image);
    changed = w.imageResourceId != before;
  }
  return message == STM_SETIMAGE || message == STM_GETIMAGE ? previous : 0;
}

LRESULT PlotMessage(WindowObject& w, UINT message, LPARAM lParam, bool& changed) {
  changed = message == PLM_SETDATA;
  if (!changed) return 0;
  const auto* data = reinterpret_cast<const PlotData*>(lParam);
  // The list of points is copied into a new constant object, so the caller may drop its own at
  // once, and whoever still holds the former plot keeps it unaltered. Null takes the plot away.
  w.plot = data ? std::make_shared<const PlotData>(*data) : nullptr;
  return 1;
}

}  // namespace

// Hands the message to the handler for the control's kind. The handlers only set changed; the
// model is told in one place, at the end, and under the access the caller already holds. Kinds and
// messages without a case answer 0.
LRESULT ControlMessage(ModelAccess& access, WindowObject& control, UINT message, WPARAM wParam,
                       LPARAM lParam) {
  bool changed = false;
  LRESULT result = 0;
  switch (control.kind) {
    case ControlKind::ListBox:
      result = ListMessage(control, message, wParam, lParam, changed);
      break;
    case ControlKind::ComboBox:
      result = ComboMessage(control, message, wParam, lParam, changed);
      break;
    case ControlKind::Edit:
      result = EditMessage(control, message, wParam, lParam, changed);
      break;
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
      // A push button answers BM_GETCHECK as a check box does, but only a check box can be set.
      if (message == BM_GETCHECK) result = control.check;
      if (message == BM_SETCHECK && control.kind == ControlKind::CheckBox) {
        // Compared before the new value is stored, so setting the same state again draws nothing.
        // Any value other than BST_CHECKED clears the box.
        changed = control.check != (wParam == BST_CHECKED ? 1 : 0);
        control.check = wParam == BST_CHECKED ? 1 : 0;
      }
      break;
    case ControlKind::Picture:
      result = PictureMessage(access, control, message, wParam, lParam, changed);
      break;
    case ControlKind::Plot:
      result = PlotMessage(control, message, lParam, changed);
      break;
    default:
      break;
  }
  if (changed) access.Changed(&control);
  return result;
}
