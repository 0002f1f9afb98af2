// The templates, menus, bitmaps and icon of the program's module, and its window classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/window_class.h"
#include "resources/dialog_templates.h"
#include "support/dialog_harness.h"

namespace {

struct TemplateCase {
  int id;
  const char16_t* caption;
  const char16_t* className;
  DialogBox box;
  std::vector<int> tabOrder;  // every control id in template order
};

const TemplateCase kTemplates[] = {
    {1001, u"Lodrin", u"LodrinClass", {6, 18, 158, 198}, {4007, 4008, 4016, 4017, 4019, 4029, 4027,
                                                          4001, 4003, 4006, 4014, 4002, 4020, 4005,
                                                          4009, 4010, 4011, 4022, 4023, 4021, 4024,
                                                          4025, 4026, 4018, 4028}},
    {1002,
     u"Export",
     u"",
     {6, 18, 160, 195},
     {4004, 4010, 4020, 4015, 2, 4012, 4013, 4021, 4002, 4005, 4011}},
    {1003, u"Set Coordinate", u"", {6, 18, 160, 195}, {4002, 4005, 1, 2, 4011, 4020}},
    {8021, u"Choose path", u"", {6, 18, 160, 195}, {4023, 4011, 1, 2, 4022, 4031, 4032}},
};

TEST(DialogTemplateTest, EachTemplateHasItsCaptionBoxAndControlsInTabOrder) {
  for (const TemplateCase& c : kTemplates) {
    const DLGTEMPLATE* t = TemplateOf(c.id);
    ASSERT_NE(t, nullptr) << c.id;
    EXPECT_EQ(t->id, c.id);
    EXPECT_EQ(std::u16string(t->caption), c.caption);
    EXPECT_EQ(std::u16string(t->className), c.className);
    EXPECT_EQ(std::u16string(t->font), u"Tahoma");
    EXPECT_EQ(t->pointSize, 8);
    EXPECT_EQ(t->box.w, c.box.w);
    EXPECT_EQ(t->box.h, c.box.h);
    std::vector<int> ids;
    for (const DialogControl& control : t->controls) ids.push_back(control.id);
    EXPECT_EQ(ids, c.tabOrder) << c.id;
  }
  EXPECT_EQ(TemplateOf(1004), nullptr);
}

struct ControlCase {
  int templateId;
  int id;
  ControlKind kind;
  const char16_t* text;
  DialogBox box;
  DWORD styleBits;   // must be set
  DWORD absentBits;  // must be clear
  int imageId;
};

using K = ControlKind;

// The controls whose kind, text or style the dialogs depend on.
const ControlCase kControls[] = {
    {1001, 4008, K::PushButton, u"Stop", {124, 40, 28, 12}, WS_DISABLED | WS_TABSTOP, 0, 0},
    {1001, 4016, K::CheckBox, u"Log", {72, 68, 32, 10}, WS_TABSTOP, 0, 0},
    {1001, 4017, K::ComboBox, u"", {120, 66, 32, 56}, CBS_DROPDOWNLIST | WS_VSCROLL, 0, 0},
    {1001,
     4001,
     K::Edit,
     u"",
     {4, 40, 56, 12},
     ES_CENTER | WS_BORDER | ES_AUTOHSCROLL,
     WS_DISABLED,
     0},
    {1001, 4014, K::Edit, u"", {4, 112, 56, 12}, WS_BORDER, ES_CENTER, 0},
    {1001, 4024, K::Edit, u"", {56, 132, 86, 12}, WS_DISABLED | WS_BORDER, 0, 0},
    {1001, 4009, K::Label, u"NO FIX!", {72, 56, 80, 8}, 0, WS_TABSTOP, 0},
    {1001, 4026, K::Label, u"", {108, 120, 44, 8}, SS_RIGHT, 0, 0},
    {1001, 4021, K::Label, u"Speed [Km/h]", {4, 104, 56, 8}, SS_CENTER, 0, 0},
    {1001, 4010, K::Icon, u"", {6, 4, 16, 16}, 0, WS_TABSTOP, 8001},
    {1001, 4018, K::Picture, u"", {128, 88, 24, 24}, 0, WS_TABSTOP, 8012},
    {1001, 4028, K::Picture, u"", {72, 88, 24, 24}, 0, WS_TABSTOP, 8003},
    {1002,
     4010,
     K::ListBox,
     u"",
     {4, 36, 152, 60},
     LBS_NOTIFY | LBS_MULTIPLESEL | WS_TABSTOP,
     LBS_SORT,
     0},
    {1002, 4011, K::Label, u"Export your tracks in KML/GPX", {4, 4, 128, 8}, 0, 0, 0},
    {1002, 2, K::PushButton, u"Exit", {132, 108, 24, 12}, WS_TABSTOP, 0, 0},
    {1003, 4005, K::Edit, u"", {36, 72, 84, 12}, WS_BORDER | ES_AUTOHSCROLL, 0, 0},
    {1003, 4020, K::Label, u"Set a Longitude", {28, 60, 104, 8}, SS_CENTER, 0, 0},
    {8021,
     4011,
     K::ListBox,
     u"",
     {4, 30, 152, 54},
     LBS_NOTIFY | LBS_SORT | WS_VSCROLL,
     LBS_MULTIPLESEL,
     0},
    {8021, 4032, K::Edit, u"", {4, 81, 152, 12}, WS_TABSTOP | ES_AUTOHSCROLL, 0, 0},
    {8021, 4022, K::Label, u"Export file as...", {4, 4, 76, 8}, 0, 0, 0},
};

TEST(DialogTemplateTest, ControlsTheDialogsDependOn) {
  for (const ControlCase& c : kControls) {
    const DialogControl* found = nullptr;
    for (const DialogControl& control : TemplateOf(c.templateId)->controls) {
      if (control.id == c.id) found = &control;
    }
    ASSERT_NE(found, nullptr) << c.templateId << "/" << c.id;
    EXPECT_EQ(found->kind, c.kind) << c.id;
    EXPECT_EQ(std::u16string(found->text), c.text) << c.id;
    EXPECT_EQ(found->box.x, c.box.x) << c.id;
    EXPECT_EQ(found->box.y, c.box.y) << c.id;
    EXPECT_EQ(found->box.w, c.box.w) << c.id;
    EXPECT_EQ(found->box.h, c.box.h) << c.id;
    EXPECT_EQ(found->style & c.styleBits, c.styleBits) << c.id;
    EXPECT_EQ(found->style & c.absentBits, 0u) << c.id;
    EXPECT_EQ(found->imageId, c.imageId) << c.id;
  }
}

TEST(ResourceTest, TemplatesOnlyFromTheProgramsModule) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  EXPECT_NE(module, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"other.dll"), nullptr);
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(1002), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(2001), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(1002), MAKEINTRESOURCEW(4)), nullptr);
  EXPECT_EQ(LoadResource(module, nullptr), nullptr);
}

TEST(BitmapTest, EveryDirectionBitmapLoadsAndIsFreedOnce) {
  ResetHeadless();
  const HINSTANCE module = GetModuleHandleW(nullptr);
  const int before = LiveBitmapCount();
  std::vector<HBITMAP> loaded;
  for (int id = 8003; id <= 8020; ++id) {
    const HBITMAP b = LoadBitmapW(module, MAKEINTRESOURCEW(id));
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(BitmapResourceId(b), id);
    loaded.push_back(b);
  }
  loaded.push_back(LoadBitmapW(module, MAKEINTRESOURCEW(8003)));
  EXPECT_NE(loaded.back(), loaded.front()) << "each load gives a handle of its own";
  EXPECT_EQ(LiveBitmapCount(), before + 19);
  EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(8021)), nullptr);
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(8003)), nullptr);
  for (HBITMAP b : loaded) EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(LiveBitmapCount(), before);
  EXPECT_EQ(DoubleDeleteCount(), 0);
  EXPECT_FALSE(DeleteObject(loaded[3]));
  EXPECT_EQ(BitmapResourceId(loaded[3]), 0);
  EXPECT_EQ(DoubleDeleteCount(), 1);
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_EQ(DoubleDeleteCount(), 1);
}

TEST(IconTest, TheProgramIcon) {
  const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8001));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(IconResourceId(icon), 8001);
  EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(8002)), nullptr);
}

TEST(WindowClassTest, CopyOfTheDialogClassRegistersOnce) {
  WNDCLASSW dialogClass{};
  ASSERT_TRUE(GetClassInfoW(nullptr, u"Dialog", &dialogClass));
  EXPECT_NE(dialogClass.lpfnWndProc, nullptr);
  EXPECT_FALSE(GetClassInfoW(nullptr, u"NoSuchClass", &dialogClass));
  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSW mine = dialogClass;
  mine.hInstance = module;
  mine.hIcon = LoadIconW(module, MAKEINTRESOURCEW(8001));
  mine.lpszClassName = u"ResourceTestClass";
  EXPECT_NE(RegisterClassW(&mine), 0);
  EXPECT_EQ(RegisterClassW(&mine), 0);
  WNDCLASSW back{};
  ASSERT_TRUE(GetClassInfoW(module, u"ResourceTestClass", &back));
  EXPECT_EQ(std::u16string(back.lpszClassName), u"ResourceTestClass");
  EXPECT_EQ(back.hIcon, mine.hIcon);
  EXPECT_EQ(back.lpfnWndProc, dialogClass.lpfnWndProc);
}

}  // namespace
