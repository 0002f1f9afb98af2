/*
 * Turns an angle into a picture in the dialog and keeps the handle for later deletion.
 * SetDirectionImage looks the angle up through DirectionBitmap; SetDirectionBitmap loads that id,
 * gives it to the control and stores the handle in the program state, where it stays until the
 * next picture or ReleaseDirectionImages replaces it.
 */
#include "core/direction_images.h"

#include <initializer_list>

#include "platform/dialog/dialog.h"
#include "platform/dialog/resources.h"
#include "resources/resource_ids.h"

namespace {

struct Sector {
  bool (*holds)(double angle);
  int compassBitmap;
  int radarBitmap;
};

// Tried in this order, the first that holds decides. The cardinal sectors are open and 20
// degrees wide, the diagonal ones closed, so the bounds 10, 80, 100, ... are diagonal and
// exactly 360 is north. Anything above 360 is "no direction".
const Sector SectorTable[] = {
    {[](double a) { return a > 360; }, IDB_COMPASS_NONE, IDB_RADAR_NONE},
    {[](double a) { return (a > 350 && a <= 360) || (a >= 0 && a < 10); }, IDB_COMPASS_NORTH,
     IDB_RADAR_NORTH},
    {[](double a) { return a > 170 && a < 190; }, IDB_COMPASS_SOUTH, IDB_RADAR_SOUTH},
    {[](double a) { return a > 80 && a < 100; }, IDB_COMPASS_EAST, IDB_RADAR_EAST},
    {[](double a) { return a > 260 && a < 280; }, IDB_COMPASS_WEST, IDB_RADAR_WEST},
    {[](double a) { return a >= 10 && a <= 80; }, IDB_COMPASS_NORTH_EAST, IDB_RADAR_NORTH_EAST},
    {[](double a) { return a >= 280 && a <= 350; }, IDB_COMPASS_NORTH_WEST, IDB_RADAR_NORTH_WEST},
    {[](double a) { return a >= 100 && a <= 170; }, IDB_COMPASS_SOUTH_EAST, IDB_RADAR_SOUTH_EAST},
    {[](double a) { return a >= 190 && a <= 260; }, IDB_COMPASS_SOUTH_WEST, IDB_RADAR_SOUTH_WEST},
};

// Indexed by indicator, so its order must follow the enum: Compass 0, Radar 1.
constexpr int PictureControlTable[] = {IDC_COMPASS, IDC_RADAR};

HBITMAP& HeldBitmap(ProgramState& state, int indicator) {
  return indicator == Compass ? state.headingBitmap : state.radarBitmap;
}

}  // namespace

int DirectionBitmap(int indicator, double angle) {
  // At 80 the open east sector fails and north-east takes it; at 85 east holds.
  for (const Sector& s : SectorTable) {
    if (s.holds(angle)) return indicator == Compass ? s.compassBitmap : s.radarBitmap;
  }
  return 0;
}

LRESULT SetDirectionBitmap(ProgramState& state, int indicator, int bitmapId, HWND dialog) {
  // Keeps the table index below in range; HeldBitmap would take any other value for the radar.
  if (indicator != Compass && indicator != Radar) return 0;
  const HBITMAP bitmap =
      bitmapId ? LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(bitmapId)) : nullptr;
  const LRESULT result = SendDlgItemMessageW(dialog, PictureControlTable[indicator], STM_SETIMAGE,
                                             IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap));
  HBITMAP& held = HeldBitmap(state, indicator);
  // The old bitmap goes only after the control has been given the new one, so the control is not
  // left with a deleted handle.
  if (held) DeleteObject(held);
  held = bitmap;
  return result;
}

LRESULT SetDirectionImage(ProgramState& state, int indicator, double angle, HWND dialog) {
  return SetDirectionBitmap(state, indicator, DirectionBitmap(indicator, angle), dialog);
}

void ReleaseDirectionImages(ProgramState& state) {
  // Cleared as well as deleted, so a later SetDirectionBitmap does not delete the same handle
  // again.
  for (HBITMAP* held : {&state.headingBitmap, &state.radarBitmap}) {
    if (*held) DeleteObject(*held);
    *held = nullptr;
  }
}
