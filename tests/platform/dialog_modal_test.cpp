// Modal runs, nested runs, the user's acts, shell services and message boxes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/shell.h"
#include "platform/dialog/user_actions.h"
#include "platform/dialog/view.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"

namespace {

// What a procedure saw: message, and for WM_COMMAND the id and notification.
struct Seen {
  UINT message;
  // The id and the notification stay 0 for messages other than WM_COMMAND. OuterProcedure uses the
  // two fields differently: for the template it ran and the code that came back.
  int id;
  int code;
  bool operator==(const Seen&) const = default;
};
// Dialog procedures are plain functions and cannot capture, so they record here. The list outlives
// a run, and a test that compares it must clear it first.
std::vector<Seen> seen;

// Records every message; the title-bar OK and full screen at initialisation; ends with ten
// times the id for IDOK and IDCANCEL, with 99 for IDC_START (still reading its controls
// after EndDialog), and leaves WM_CLOSE to the default handling.
INT_PTR RecordingProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  seen.push_back({message, message == WM_COMMAND ? LOWORD(wParam) : 0,
                  message == WM_COMMAND ? HIWORD(wParam) : 0});
  if (message == WM_INITDIALOG) {
    // The done button is what lets PressTitleOk work; the TitleOk case depends on this call.
    SHINITDLGINFO info{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
    SHInitDialog(&info);
    return 1;
  }
  // With 0 for WM_CLOSE the default handling follows, which sends IDCANCEL back here as a command;
  // that is how a close request ends with 20.
  if (message != WM_COMMAND) return 0;
  const int id = LOWORD(wParam);
  // IDOK is 1 and IDCANCEL is 2, so the run returns 10 or 20.
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id * 10);
  if (id == IDC_START) {
    // Only notes the end and its code. The window lives on until this procedure returns, so the
    // status text can still be set.
    EndDialog(dialog, 99);
    SetDlgItemTextW(dialog, IDC_STATUS, u"Stopping...");
    EXPECT_FALSE(ReadWindow(dialog)->ended);  // takes effect on return
  }
  return 1;
}

constexpr Seen kInit{WM_INITDIALOG, 0, 0};
constexpr Seen kDestroy{WM_DESTROY, 0, 0};
constexpr Seen kClose{WM_CLOSE, 0, 0};
// The record expected for a command; BN_CLICKED is 0, so a click differs from other messages by
// its message and id only.
Seen Command(int id, int code) { return {WM_COMMAND, id, code}; }

// The user function acts on the dialog after WM_INITDIALOG. The messages are the full list the
// procedure must see, in order, so one extra or missing message fails the case.
struct RunCase {
  const char* name;
  int templateId;
  std::function<void(HWND)> user;
  INT_PTR result;
  std::vector<Seen> messages;
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

class ModalRunTest : public ::testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    ResetHeadless();
    seen.clear();
  }
};

TEST_P(ModalRunTest, EndsWithTheCodeAndDestroys) {
  const RunCase& c = GetParam();
  EXPECT_EQ(RunTemplate(c.templateId, c.user, RecordingProcedure), c.result);
  EXPECT_EQ(seen, c.messages);
  EXPECT_TRUE(OpenDialogs().empty());
}

const RunCase kRunCases[] = {
    {"OkButton",
     IDD_SET_COORDINATE,
     [](HWND d) { ClickButton(d, IDOK); },
     10,
     {kInit, Command(IDOK, BN_CLICKED), kDestroy}},
    {"TitleOk",
     IDD_SET_COORDINATE,
     [](HWND d) { PressTitleOk(d); },
     10,
     {kInit, Command(IDOK, BN_CLICKED), kDestroy}},
    {"CloseRequestBecomesCancel",
     IDD_SET_COORDINATE,
     [](HWND d) { RequestClose(d); },
     20,
     {kInit, kClose, Command(IDCANCEL, BN_CLICKED), kDestroy}},
    {"DriverThatDoesNothingGetsTheCloseRequest",
     IDD_SAVE_LOCATION,
     [](HWND) {},
     20,
     {kInit, kClose, Command(IDCANCEL, BN_CLICKED), kDestroy}},
    {"EndTakesEffectOnReturnAndLaterActsAreRefused",
     IDD_MAIN,
     [](HWND d) {
       // After this click the dialog has ended but can still be read. The later acts are refused
       // without reaching the procedure, so the expected list holds a single command.
       ClickButton(d, IDC_START);
       EXPECT_TRUE(ReadWindow(d)->ended);
       EXPECT_EQ(ReadControl(d, IDC_STATUS)->text, u"Stopping...");
       EXPECT_FALSE(ClickButton(d, IDC_START));
       EXPECT_FALSE(PressTitleOk(d));
     },
     99,
     {kInit, Command(IDC_START, BN_CLICKED), kDestroy}},
    {"TypingNotifiesTheEdit",
     IDD_SET_COORDINATE,
     [](HWND d) {
       // One call to TypeText gives one EN_CHANGE for the whole text, not one for each of its four
       // characters.
       TypeText(d, IDC_SET_LATITUDE, u"45.5");
       ClickButton(d, IDCANCEL);
     },
     20,
     {kInit, Command(IDC_SET_LATITUDE, EN_CHANGE), Command(IDCANCEL, BN_CLICKED), kDestroy}},
};

INSTANTIATE_TEST_SUITE_P(Runs, ModalRunTest, ::testing::ValuesIn(kRunCases),
                         [](const auto& test) { return std::string(test.param.name); });

// Handles nothing but the initialisation, so the IDCANCEL that follows a close request has no
// effect.
INT_PTR NeverEnds(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// The run has to return even though the procedure never calls EndDialog. Its 0 looks like an
// ordinary end with 0; the count of abandoned dialogs tells the two apart.
TEST(ModalRunOtherTest, DialogThatRefusesToCloseIsEndedWithZeroAndCounted) {
  ResetHeadless();
  EXPECT_EQ(RunTemplate(
                IDD_SET_COORDINATE, [](HWND) {}, NeverEnds),
            0);
  EXPECT_EQ(AbandonedDialogCount(), 1);
}

INT_PTR EndsAtInitialisation(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) EndDialog(dialog, 5);
  return message == WM_INITDIALOG;
}

// An end during WM_INITDIALOG counts at once: the code 5 is returned and the user function is
// never called.
TEST(ModalRunOtherTest, EndedAtInitialisationRunsNoDriver) {
  ResetHeadless();
  bool driven = false;
  EXPECT_EQ(RunTemplate(
                IDD_SET_COORDINATE, [&](HWND) { driven = true; }, EndsAtInitialisation),
            5);
  EXPECT_FALSE(driven);
}

// Ends with 0 on OK and again with 1 while being destroyed, as the main dialog does.
INT_PTR EndsTwice(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDOK) EndDialog(dialog, 0);
  if (message == WM_DESTROY) {
    EXPECT_EQ(GetDlgItem(dialog, IDOK) != nullptr, true);  // controls still there
    EndDialog(dialog, 1);
  }
  return 0;
}

// The click sets 0 and the destruction that follows calls EndDialog with 1; the late code must not
// replace the first.
TEST(ModalRunOtherTest, TheFirstEndCodeCounts) {
  ResetHeadless();
  EXPECT_EQ(RunTemplate(
                IDD_SET_COORDINATE, [](HWND d) { ClickButton(d, IDOK); }, EndsTwice),
            0);
}

// A null template answers -1, which differs from the 0 of an abandoned dialog.
TEST(ModalRunOtherTest, MissingTemplateFails) {
  EXPECT_EQ(
      DialogBoxIndirectParamW(GetModuleHandleW(nullptr), nullptr, nullptr, ClosingProcedure, 0),
      -1);
}

// Main -> export -> save-location, each run from a command of the one below.
INT_PTR OuterProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  // One procedure serves all three levels, so the command id alone decides what is opened or
  // ended.
  if (message != WM_COMMAND) return message == WM_INITDIALOG;
  const int id = LOWORD(wParam);
  // Zero stands for a command that opens nothing and goes on to the checks for ending.
  const int inner = id == IDM_EXPORT ? IDD_EXPORT : id == IDC_EXPORT_AS ? IDD_SAVE_LOCATION : 0;
  if (inner) {
    // Does not return until the inner dialog has closed, so its code is recorded after everything
    // that happened inside it.
    const INT_PTR code = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), TemplateOf(inner),
                                                 nullptr, OuterProcedure, 0);
    seen.push_back({WM_COMMAND, inner, static_cast<int>(code)});
  } else if (id == IDCANCEL || id == IDM_QUIT) {
    EndDialog(dialog, id == IDM_QUIT ? 0 : id);
  }
  return 1;
}

TEST(NestedRunTest, EachLevelReturnsItsCodeToTheOneBelow) {
  ResetHeadless();
  seen.clear();
  std::vector<int> driven;
  // Drives the dialogs opened from within the main one, told apart by template id. The newest
  // dialog is last in OpenDialogs.
  const auto inner = [&](HWND dialog, int id) {
    driven.push_back(id);
    EXPECT_EQ(OpenDialogs().back(), dialog);
    if (id == IDD_EXPORT) {
      // This click runs the whole save-location dialog, including its own call of this function,
      // before it returns; only then is the export dialog uncovered and able to take the Cancel.
      EXPECT_TRUE(ClickButton(dialog, IDC_EXPORT_AS));
      EXPECT_TRUE(ClickButton(dialog, IDCANCEL));  // "Exit"
    } else {
      EXPECT_EQ(OpenDialogs().size(), 3u);
      // Index 1 is the export dialog, between the main one at 0 and save-location at 2.
      EXPECT_FALSE(ClickButton(OpenDialogs()[1], IDC_EXPORT_AS));  // covered by this page
      EXPECT_TRUE(ClickButton(dialog, IDCANCEL));
    }
  };
  const INT_PTR result = RunTemplate(
      IDD_MAIN,
      [](HWND main) {
        SHMENUBARINFO bar{36, main, SHCMBF_HMENU, IDR_MAIN_MENU, GetModuleHandleW(nullptr),
                          0,  0,    nullptr};
        ASSERT_TRUE(SHCreateMenuBar(&bar));
        EXPECT_TRUE(PressMenuCommand(main, IDM_EXPORT));
        EXPECT_TRUE(PressMenuCommand(main, IDM_QUIT));
      },
      OuterProcedure, inner);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(driven, (std::vector<int>{IDD_EXPORT, IDD_SAVE_LOCATION}));
  // The order is the reverse of the driven one: dialogs open from the outside in, but the
  // innermost returns its code first.
  EXPECT_EQ(seen, (std::vector<Seen>{{WM_COMMAND, IDD_SAVE_LOCATION, IDCANCEL},
                                     {WM_COMMAND, IDD_EXPORT, IDCANCEL}}));
}

TEST(ShellTest, MenuBarsFromTheMenuResources) {
  RunTemplate(IDD_MAIN, [](HWND dialog) {
    SHMENUBARINFO bar{36, dialog, SHCMBF_HMENU, IDR_MAIN_MENU, GetModuleHandleW(nullptr),
                      0,  0,      nullptr};
    ASSERT_TRUE(SHCreateMenuBar(&bar));
    EXPECT_NE(bar.hwndMB, nullptr);
    const std::vector<MenuEntry> keys = ReadWindow(dialog)->menuBar;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].text, u"Quit");
    EXPECT_EQ(keys[0].commandId, IDM_QUIT);
    EXPECT_EQ(keys[1].text, u"Menu");
    ASSERT_EQ(keys[1].popup.size(), 2u);
    EXPECT_EQ(keys[1].popup[0].text, u"Export...");
    EXPECT_EQ(keys[1].popup[0].commandId, IDM_EXPORT);
    EXPECT_EQ(keys[1].popup[1].text, u"About...");
    EXPECT_EQ(keys[1].popup[1].commandId, IDM_ABOUT);
    EXPECT_FALSE(PressMenuCommand(dialog, IDM_SELECT));  // not on this bar
    EXPECT_FALSE(PressTitleOk(dialog));                  // no SHInitDialog yet
    SHMENUBARINFO unknown{36, dialog, SHCMBF_HMENU, 2099, GetModuleHandleW(nullptr), 0, 0, nullptr};
    EXPECT_FALSE(SHCreateMenuBar(&unknown));
  });
  RunTemplate(IDD_SAVE_LOCATION, [](HWND dialog) {
    // 37 is the sum of the flags compared further down: 5 for the done button and full screen, and
    // 32 for the empty menu.
    SHINITDLGINFO info{SHIDIM_FLAGS, dialog, 37};
    ASSERT_TRUE(SHInitDialog(&info));
    // The empty-menu flag gives a bar without entries, which SHCreateMenuBar then fills; the flags
    // stay set afterwards.
    EXPECT_TRUE(ReadWindow(dialog)->hasMenuBar);
    EXPECT_TRUE(ReadWindow(dialog)->menuBar.empty());
    SHMENUBARINFO bar{36, dialog, SHCMBF_HMENU, IDR_SAVE_LOCATION_MENU, GetModuleHandleW(nullptr),
                      0,  0,      nullptr};
    ASSERT_TRUE(SHCreateMenuBar(&bar));
    const std::vector<MenuEntry> keys = ReadWindow(dialog)->menuBar;
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].text, u"Select");
    EXPECT_EQ(keys[0].commandId, IDM_SELECT);
    EXPECT_EQ(ReadWindow(dialog)->shellFlags,
              SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU);
  });
  EXPECT_EQ(SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN, 5u);
  EXPECT_TRUE(SHInitExtraControls());
  EXPECT_TRUE(ExtraControlsInitialised());
}

// The scripted value is what the responder returns, the answer what MessageBoxW makes of it. A
// value without a button becomes IDOK on an OK box and IDCANCEL on an OK/Cancel box, as the 7
// shows.
struct BoxCase {
  UINT type;
  int scripted;
  int answer;
};

TEST(MessageBoxTest, ResponderAnswersWithinTheButtonsAndEveryBoxIsLogged) {
  const BoxCase cases[] = {
      {MB_OK, IDOK, IDOK},       {MB_OK, IDCANCEL, IDOK},  // an OK box has no Cancel
      {MB_OKCANCEL, IDOK, IDOK}, {MB_OKCANCEL, IDCANCEL, IDCANCEL}, {MB_OKCANCEL, 7, IDCANCEL},
  };
  for (const BoxCase& c : cases) {
    // Resetting for each case keeps the log to the one box of that case.
    ResetHeadless();
    SetMessageBoxResponder(
        [&](HWND, const std::u16string& text, const std::u16string& caption, UINT type) {
          EXPECT_EQ(text, u"Do you want to remove the selected tracks?");
          EXPECT_EQ(caption, u"Confirm");
          EXPECT_EQ(type, c.type);
          return c.scripted;
        });
    // No window stands behind this handle; it only has to come back unchanged in the log.
    const HWND owner = reinterpret_cast<HWND>(0x40);
    EXPECT_EQ(MessageBoxW(owner, u"Do you want to remove the selected tracks?", u"Confirm", c.type),
              c.answer);
    const std::vector<MessageBoxRecord> log = MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].owner, owner);
    EXPECT_EQ(log[0].caption, u"Confirm");
    EXPECT_EQ(log[0].type, c.type);
    EXPECT_EQ(log[0].answer, c.answer);
  }
  // Drops the last responder, whose expected text would not match this box. With none set, the
  // answer is IDOK even though there is a Cancel button, and the box is still logged.
  ResetHeadless();
  EXPECT_EQ(MessageBoxW(nullptr, u"Log file not found!", u"Info", MB_OKCANCEL), IDOK);
  EXPECT_EQ(MessageBoxLog().at(0).text, u"Log file not found!");
}

}  // namespace
