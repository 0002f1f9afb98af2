// What must hold of every dialog template and menu, whatever their contents: controls that a
// dialog can tell apart, inside its box, reachable with Tab in the order the dialogs use.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/dialog/dialog.h"
#include "resources/dialog_templates.h"
#include "resources/menus.h"
#include "resources/resource_ids.h"

namespace {

// Kinds not listed count as taking no input, so a new input kind must be added here or its tab
// stop fails the test below.
bool TakesInput(ControlKind kind) {
  switch (kind) {
    case ControlKind::PushButton:
    case ControlKind::CheckBox:
    case ControlKind::Edit:
    case ControlKind::ComboBox:
    case ControlKind::ListBox:
      return true;
    default:
      return false;
  }
}

// The set is new for each template: an id may recur in another dialog, but within one the second
// insert reports false.
TEST(DialogTemplateTest, ControlIdsAreUniqueWithinEachDialog) {
  for (const DLGTEMPLATE& t : DialogTemplates()) {
    std::set<int> seen;
    for (const DialogControl& c : t.controls) {
      EXPECT_TRUE(seen.insert(c.id).second)
          << "dialog " << t.id << " has control " << c.id << " twice";
    }
  }
}

// A control may touch the edges but not cross them: in a dialog 100 wide, x 60 with w 40 passes
// and w 41 fails. An empty box fails too.
TEST(DialogTemplateTest, EveryControlLiesInsideItsDialog) {
  for (const DLGTEMPLATE& t : DialogTemplates()) {
    for (const DialogControl& c : t.controls) {
      EXPECT_GE(c.box.x, 0) << t.id << "/" << c.id;
      EXPECT_GE(c.box.y, 0) << t.id << "/" << c.id;
      EXPECT_GT(c.box.w, 0) << t.id << "/" << c.id;
      EXPECT_GT(c.box.h, 0) << t.id << "/" << c.id;
      EXPECT_LE(c.box.x + c.box.w, t.box.w) << t.id << "/" << c.id;
      EXPECT_LE(c.box.y + c.box.h, t.box.h) << t.id << "/" << c.id;
    }
  }
}

// Tab visits the controls that take input, and only those, in template order.
TEST(DialogTemplateTest, TabVisitsTheInputControlsInTheirOrder) {
  const struct {
    int dialog;
    std::vector<int> tabOrder;
  } kCases[] = {
      {IDD_MAIN,
       {IDC_START, IDC_STOP, IDC_LOG, IDC_INTERVAL, IDC_SET_THIS, IDC_TYPE_TARGET, IDC_CLEAR_TARGET,
        IDC_LATITUDE, IDC_LONGITUDE, IDC_ALTITUDE, IDC_SPEED, IDC_TARGET}},
      {IDD_EXPORT,
       {IDC_COLOUR, IDC_TRACKS, IDC_FORMAT, IDC_EXPORT_AS, IDCANCEL, IDC_SELECT_ALL,
        IDC_UNSELECT_ALL, IDC_REMOVE}},
      {IDD_SET_COORDINATE, {IDC_SET_LATITUDE, IDC_SET_LONGITUDE, IDOK, IDCANCEL}},
      {IDD_SAVE_LOCATION, {IDC_FILE_NAME, IDC_FOLDERS, IDOK, IDCANCEL, IDC_FOLDER}},
      // Only the bars take input on the track page.
      {IDD_TRACK_VIEW, {}},
  };
  // An empty list still demands that the template exists and has no tab stop at all.
  for (const auto& c : kCases) {
    const DLGTEMPLATE* t = FindDialogTemplate(c.dialog);
    ASSERT_NE(t, nullptr) << c.dialog;
    std::vector<int> tabOrder;
    for (const DialogControl& control : t->controls) {
      const bool tabStop = (control.style & WS_TABSTOP) != 0;
      // Compared both ways: an input control without WS_TABSTOP fails, and so does any other
      // control that has it.
      EXPECT_EQ(tabStop, TakesInput(control.kind)) << c.dialog << "/" << control.id;
      if (tabStop) tabOrder.push_back(control.id);
    }
    EXPECT_EQ(tabOrder, c.tabOrder) << c.dialog;
  }
}

// One set gathers the commands of all the menus, so an id used in two different menus fails as
// well as one used twice in the same menu.
TEST(MenuResourceTest, EveryCommandIsUniqueAndNamed) {
  std::set<int> commands;
  for (const MenuResource& menu : MenuResources()) {
    // Compares addresses, so two menus sharing an id cannot both pass: the lookup can return only
    // one of them.
    EXPECT_EQ(FindMenuResource(menu.id), &menu);
    for (const MenuItem& key : menu.items) {
      EXPECT_NE(key.text[0], u'\0') << menu.id;
      // The two sides must differ: command 0 with a popup passes, as does a command without one;
      // having both or neither fails.
      EXPECT_NE(key.commandId == 0, key.popup.empty()) << "a soft key is a command or a popup";
      for (const MenuItem& item : key.popup) {
        EXPECT_TRUE(commands.insert(item.commandId).second) << item.commandId;
      }
      // A key that opens a popup has command 0, which must stay out of the set or a second such
      // key would count as a duplicate.
      if (key.commandId) {
        EXPECT_TRUE(commands.insert(key.commandId).second) << key.commandId;
      }
    }
  }
  // The match is exact, so a command added to or dropped from a menu has to be changed here too.
  EXPECT_EQ(commands, (std::set<int>{IDM_QUIT, IDM_ABOUT, IDM_SELECT, IDM_EXPORT, IDM_VIEW,
                                     IDM_PREVIOUS, IDM_NEXT, IDM_OPEN_WITH}));
}

}  // namespace
