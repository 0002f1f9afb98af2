/*
 * Hands the last exported file to another app and shows a message box when there is none or the
 * hand-over fails.
 */
#include "ui/open_with.h"

#include <string>

#include "platform/dbus/file_hand_over.h"
#include "platform/dialog/dialog.h"
#include "platform/wide_text.h"

void OpenWithOtherApp(HWND dialog, const char* exportPath) {
  if (exportPath[0] == '\0') {
    MessageBoxW(dialog, u"Export the tracks first: then they can be opened with another app.",
                u"Info", MB_OK);
    return;
  }
  std::string why;
  // Any outcome but Failed ends quietly; why is shown only for a failure.
  if (HandOverFile(exportPath, &why) != HandOver::Failed) return;
  const std::u16string text = u"The file cannot be opened with another app.\n" + Utf8ToUtf16(why);
  MessageBoxW(dialog, text.c_str(), u"Error", MB_OK);
}
