// Message boxes: shown by the view, or answered by the test's responder when headless.
#include "platform/dialog/model.h"
#include "platform/wide_text.h"

namespace {

// A box gives only the answers its buttons offer.
// IDOK, the answer of a box nobody scripted, is a question's first button, Yes.
int Offered(UINT type, int answer) {
  if ((type & 0xF) == MB_OKCANCEL) return answer == IDOK ? IDOK : IDCANCEL;
  if ((type & 0xF) == MB_YESNO) return answer == IDYES || answer == IDOK ? IDYES : IDNO;
  return IDOK;
}

}  // namespace

int MessageBoxW(HWND owner, const WCHAR* text, const WCHAR* caption, UINT type) {
  const std::u16string body = WideString(text);
  const std::u16string title = WideString(caption);
  int answer = IDOK;
  if (DialogView* view = CurrentView()) {
    answer = view->ShowMessageBox(owner, body, title, type);
  } else {
    MessageBoxResponder responder;
    {
      ModelAccess access;
      responder = access.state().responder;
    }
    if (responder) answer = responder(owner, body, title, type);
  }
  answer = Offered(type, answer);
  ModelAccess access;
  access.state().messageBoxes.push_back({owner, body, title, type, answer});
  return answer;
}
