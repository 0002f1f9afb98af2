#include "ui/save_location_dialog.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dialog/shell.h"
#include "platform/files.h"
#include "platform/home_folder.h"
#include "resources/resource_ids.h"
#include "ui/folder_order.h"
#include "ui/run_dialog.h"

namespace {

// Characters that a file name may not hold, tested in this order.
constexpr char ForbiddenCharacterTable[] = {'\\', ':', ';', '(', ')', '/', '&',
                                            '?',  '%', '$', '"', '*', ' '};

const WCHAR* const kParentRow = u"..";

// Closes an enumeration however the listing ends. One that the platform already released
// with its last entry is no longer open, and FindClose then does nothing.
struct FindGuard {
  HANDLE find;
  ~FindGuard() {
    if (find != INVALID_HANDLE_VALUE) FindClose(find);
  }
};

bool Refuse(HWND dialog, const WCHAR* text) {
  MessageBoxW(dialog, text, u"Error", MB_OK);
  return false;
}

bool RefuseLongPath(HWND dialog) { return Refuse(dialog, u"The path is too long!"); }

// Stores a path only when it and its UTF-8 form (what the file calls get) both fit the
// program's 256-unit buffers; a path is never cut.
bool StorePath(WCHAR (&dst)[kTextSize], const std::u16string& path) {
  char narrow[kTextSize] = {};
  if (path.size() >= kTextSize || !NarrowCopy(narrow, path.c_str())) return false;
  std::fill(std::begin(dst), std::end(dst), 0);
  std::copy(path.begin(), path.end(), dst);
  return true;
}

void AddFolderRow(HWND dialog, const WCHAR* text) {
  SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// Every browseDir fits its UTF-8 copy: each one was measured on its way in, and a parent is
// shorter than its child.
void ListBrowseDir(const SaveLocationRequest& request, HWND dialog) {
  char folder[kTextSize] = {};
  NarrowCopy(folder, request.browseDir);
  ListFolders(dialog, folder);
}

// The selected row's text; false when no row is selected.
bool SelectedRow(HWND dialog, WCHAR (&row)[kTextSize]) {
  const LRESULT index = SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_GETCURSEL, 0, 0);
  if (index < 0) return false;
  SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_GETTEXT, static_cast<WPARAM>(index),
                      reinterpret_cast<LPARAM>(row));
  return true;
}

// The folder that a row of the list stands for; false, leaving folder alone, when its path
// does not fit.
bool FolderOfRow(const SaveLocationRequest& request, const WCHAR* row, WCHAR (&folder)[kTextSize]) {
  WCHAR result[kTextSize] = {};
  if (std::u16string(row) == kParentRow) {
    GetParentDir(request.browseDir, result);
  } else if (!StorePath(result, std::u16string(request.browseDir) + row + u"/")) {
    return false;
  }
  std::copy(std::begin(result), std::end(result), folder);
  return true;
}

// Browsing starts in the home folder; one whose path does not fit the buffers gives "/".
void StartInHomeFolder(SaveLocationRequest& request) {
  const std::string home = HomeFolder();
  std::fill(std::begin(request.browseDir), std::end(request.browseDir), 0);
  if (home.size() >= kTextSize || !WidenCopy(request.browseDir, home.c_str()))
    request.browseDir[0] = u'/';
}

void InitSaveLocationDialog(SaveLocationRequest& request, HWND dialog) {
  SHINITDLGINFO init{SHIDIM_FLAGS, dialog,
                     SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU};
  SHInitDialog(&init);
  CreateMenuBar(request.instance, dialog, IDR_SAVE_LOCATION_MENU);
  std::fill(std::begin(request.exportFileName), std::end(request.exportFileName), 0);
  StartInHomeFolder(request);
  // A bare file name goes into the folder that IDC_FOLDER shows from the start.
  std::copy(std::begin(request.browseDir), std::end(request.browseDir), request.chosenDir);
  SetDlgItemTextW(dialog, IDC_FOLDER, request.browseDir);
  ListBrowseDir(request, dialog);
  // Selected whole, so that typing replaces it; it is checked like any typed name.
  SetDlgItemTextW(dialog, IDC_FILE_NAME, request.suggestedName.c_str());
  SendDlgItemMessageW(dialog, IDC_FILE_NAME, EM_SETSEL, 0, -1);
}

// A tap makes the row's folder the destination without opening it.
void ChooseSelectedFolder(SaveLocationRequest& request, HWND dialog) {
  WCHAR row[kTextSize] = {};
  if (!SelectedRow(dialog, row)) return;
  if (!FolderOfRow(request, row, request.chosenDir)) {
    // Not left selected: the list would claim a destination that IDC_FOLDER does not show.
    SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    RefuseLongPath(dialog);
    return;
  }
  SetDlgItemTextW(dialog, IDC_FOLDER, request.chosenDir);
}

// Takes the typed name into exportFileName when its length is accepted.
bool ReadFileName(SaveLocationRequest& request, HWND dialog) {
  const int length = GetWindowTextLengthW(GetDlgItem(dialog, IDC_FILE_NAME));
  if (length == 0) return Refuse(dialog, u"Insert a filename");
  if (static_cast<std::size_t>(length) > kMaxFileNameLength)
    return Refuse(dialog, u"Filename too long!");
  std::fill(std::begin(request.exportFileName), std::end(request.exportFileName), 0);
  GetDlgItemTextW(dialog, IDC_FILE_NAME, request.exportFileName, static_cast<int>(kTextSize));
  return true;
}

bool FileNameAccepted(const SaveLocationRequest& request, HWND dialog) {
  char name[kTextSize] = {};
  NarrowCopy(name, request.exportFileName);  // 12 units take at most 36 bytes
  for (const char c : ForbiddenCharacterTable) {
    if (FindChar(name, c) >= 0) return Refuse(dialog, u"The filename contains invalid characters!");
  }
  if (name[0] == '.') return Refuse(dialog, u"The filename can't start with '.'!");
  return true;
}

// An existing folder is never taken for the file; anything else there is replaced only when
// the user agrees.
bool ReplacementAgreed(const SaveLocationRequest& request, HWND dialog) {
  char path[kTextSize] = {};
  NarrowCopy(path, request.exportFullPath);
  switch (PathKindAt(path)) {
    case PathKind::Missing:
      return true;
    case PathKind::Folder:
      return Refuse(dialog, u"A folder of that name exists! Choose another filename.");
    case PathKind::Other:
      break;
  }
  return MessageBoxW(dialog, u"The file specified exists. Do you want to overwrite it?", u"Warning",
                     MB_OKCANCEL) == IDOK;
}

void Confirm(SaveLocationRequest& request, HWND dialog) {
  if (!ReadFileName(request, dialog) || !FileNameAccepted(request, dialog)) return;
  if (!StorePath(request.exportFullPath,
                 std::u16string(request.chosenDir) + request.exportFileName)) {
    RefuseLongPath(dialog);
    return;
  }
  if (ReplacementAgreed(request, dialog)) EndDialog(dialog, 1);
}

// Makes the folder of the selected row the one listed; nothing when no row is selected.
void OpenSelectedFolder(SaveLocationRequest& request, HWND dialog) {
  WCHAR row[kTextSize] = {};
  if (!SelectedRow(dialog, row)) return;
  if (!FolderOfRow(request, row, request.browseDir)) {
    RefuseLongPath(dialog);
    return;
  }
  // chosenDir already names this folder: the row's selection change set it.
  SetDlgItemTextW(dialog, IDC_FOLDER, request.browseDir);
  ListBrowseDir(request, dialog);
  // Selected whole, so that typing replaces it; it is checked like any typed name.
  SetDlgItemTextW(dialog, IDC_FILE_NAME, request.suggestedName.c_str());
  SendDlgItemMessageW(dialog, IDC_FILE_NAME, EM_SETSEL, 0, -1);
}

void OnCommand(SaveLocationRequest& request, HWND dialog, WORD id, WORD code) {
  if (id == IDC_FOLDERS && code == LBN_SELCHANGE) {
    ChooseSelectedFolder(request, dialog);
  } else if ((id == IDC_FOLDERS && code == LBN_DBLCLK) || id == IDM_SELECT) {
    OpenSelectedFolder(request, dialog);
  } else if (id == IDOK) {
    Confirm(request, dialog);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, 0);
  }
}

}  // namespace

void ListFolders(HWND dialog, const char* folder) {
  WCHAR wideFolder[kTextSize] = {};
  const bool widened = WidenCopy(wideFolder, folder);
  // The search starts before the list is touched.
  const std::u16string pattern = std::u16string(wideFolder) + u"*";
  WIN32_FIND_DATAW entry{};
  const FindGuard guard{widened ? FindFirstFileW(pattern.c_str(), &entry) : INVALID_HANDLE_VALUE};
  SendDlgItemMessageW(dialog, IDC_FOLDERS, LB_RESETCONTENT, 0, 0);
  AddFolderRow(dialog, kParentRow);
  if (guard.find == INVALID_HANDLE_VALUE) return;
  std::vector<std::u16string> folders;
  do {
    // Hidden and system folders are listed too; files never are.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      folders.emplace_back(entry.cFileName);
    }
  } while (FindNextFileW(guard.find, &entry));
  std::sort(folders.begin(), folders.end(), FolderSortsBefore);
  for (const std::u16string& name : folders) AddFolderRow(dialog, name.c_str());
}

bool GetParentDir(const WCHAR* folder, WCHAR (&parent)[kTextSize]) {
  char copy[kTextSize] = {};
  const bool fits = NarrowCopy(copy, folder);
  // The root's only "/" stands at index 0, below the threshold, so "/" stays "/".
  const int last = FindLastChar(copy, '/');
  if (last >= 2) TruncateAt(copy, last);
  const int cut = FindLastChar(copy, '/');
  if (cut >= 0) TruncateAt(copy, cut + 1);
  std::fill(std::begin(parent), std::end(parent), 0);
  WidenCopy(parent, copy);
  return fits;
}

INT_PTR SaveLocationDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* request = DialogState<SaveLocationRequest>(dialog, message, lParam);
  if (request == nullptr) return 0;
  switch (message) {
    case WM_INITDIALOG:
      InitSaveLocationDialog(*request, dialog);
      return 1;
    case WM_COMMAND:
      OnCommand(*request, dialog, LOWORD(wParam), HIWORD(wParam));
      return 1;
    default:
      return 0;
  }
}
