// The resources of the program's module as the model serves them, and its window classes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/window_class.h"
#include "resources/resource_ids.h"
#include "support/dialog_harness.h"

namespace {

TEST(ResourceTest, TemplatesOnlyFromTheProgramsModule) {
  const HINSTANCE module = GetModuleHandleW(nullptr);
  EXPECT_NE(module, nullptr);
  EXPECT_EQ(GetModuleHandleW(u"other.dll"), nullptr);
  // A null module stands for the program's own module here; LoadBitmapW, tested below, finds
  // nothing with a null module.
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(IDD_EXPORT), RT_DIALOG), nullptr);
  // Both id and type have to match: IDR_MAIN_MENU is not found as a dialog, nor is IDD_EXPORT
  // under type 4.
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(IDR_MAIN_MENU), RT_DIALOG), nullptr);
  EXPECT_EQ(FindResourceW(module, MAKEINTRESOURCEW(IDD_EXPORT), MAKEINTRESOURCEW(4)), nullptr);
  EXPECT_EQ(LoadResource(module, nullptr), nullptr);
}

TEST(BitmapTest, EveryDirectionBitmapLoadsAndIsFreedOnce) {
  ResetHeadless();
  const HINSTANCE module = GetModuleHandleW(nullptr);
  // The counts below are relative to this one, so the test holds whatever number of bitmaps is
  // live at its start.
  const int before = LiveBitmapCount();
  std::vector<HBITMAP> loaded;
  for (int id = IDB_COMPASS_NONE; id <= IDB_RADAR_SOUTH_WEST; ++id) {
    const HBITMAP b = LoadBitmapW(module, MAKEINTRESOURCEW(id));
    ASSERT_NE(b, nullptr) << id;
    EXPECT_EQ(BitmapResourceId(b), id);
    loaded.push_back(b);
  }
  loaded.push_back(LoadBitmapW(module, MAKEINTRESOURCEW(IDB_COMPASS_NONE)));
  EXPECT_NE(loaded.back(), loaded.front()) << "each load gives a handle of its own";
  // The loop loads 18 bitmaps, one for each id in the range, and the extra load of
  // IDB_COMPASS_NONE makes 19; an id added within the range changes this number.
  EXPECT_EQ(LiveBitmapCount(), before + 19);
  EXPECT_EQ(LoadBitmapW(module, MAKEINTRESOURCEW(IDD_SAVE_LOCATION)), nullptr);
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(IDB_COMPASS_NONE)), nullptr);
  for (HBITMAP b : loaded) EXPECT_TRUE(DeleteObject(b));
  EXPECT_EQ(LiveBitmapCount(), before);
  EXPECT_EQ(DoubleDeleteCount(), 0);
  // A handle already deleted fails again, has no resource id any more and raises the double-delete
  // count from 0 to 1. Deleting null also fails but is not counted, so the count stays 1.
  EXPECT_FALSE(DeleteObject(loaded[3]));
  EXPECT_EQ(BitmapResourceId(loaded[3]), 0);
  EXPECT_EQ(DoubleDeleteCount(), 1);
  EXPECT_FALSE(DeleteObject(nullptr));
  EXPECT_EQ(DoubleDeleteCount(), 1);
}

TEST(IconTest, TheProgramIcon) {
  const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(IconResourceId(icon), IDI_PROGRAM);
  EXPECT_EQ(LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDI_PROGRAM + 1)), nullptr);
}

TEST(WindowClassTest, CopyOfTheDialogClassRegistersOnce) {
  WNDCLASSW dialogClass{};
  ASSERT_TRUE(GetClassInfoW(nullptr, u"Dialog", &dialogClass));
  EXPECT_NE(dialogClass.lpfnWndProc, nullptr);
  EXPECT_FALSE(GetClassInfoW(nullptr, u"NoSuchClass", &dialogClass));
  const HINSTANCE module = GetModuleHandleW(nullptr);
  // The copy keeps the dialog class's window procedure; the module, icon and name are replaced.
  // The name has to be new, since registering one that is taken returns 0, as the second
  // RegisterClassW call shows.
  WNDCLASSW mine = dialogClass;
  mine.hInstance = module;
  mine.hIcon = LoadIconW(module, MAKEINTRESOURCEW(IDI_PROGRAM));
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
