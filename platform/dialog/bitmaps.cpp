// Bitmap handles: numbered tokens standing for a resource id, counted so that tests can see
// every handle deleted exactly once.
#include "platform/dialog/model.h"
#include "platform/dialog/resources.h"
#include "platform/dialog/resource_tables.h"

// The name carries a numeric resource id in the pointer itself: a value above 0xFFFF would be a
// real string and is refused, as is an id without bmp bytes.
HBITMAP LoadBitmapW(HINSTANCE instance, const WCHAR* name) {
  const auto value = reinterpret_cast<std::uintptr_t>(name);
  if (!IsProgramModule(instance) || value > 0xFFFF || PictureBytes(static_cast<int>(value), "bmp").empty()) {
    return nullptr;
  }
  ModelAccess access;
  ModelState& state = access.state();
  // A nextBitmap of 3 gives token 48. Each load takes a new number, even for the same id, so
  // handles are counted one by one.
  const std::uintptr_t token = state.nextBitmap++ * 16;
  state.bitmaps[token] = static_cast<int>(value);
  return reinterpret_cast<HBITMAP>(token);
}

BOOL DeleteObject(HBITMAP object) {
  if (!object) return 0;
  ModelAccess access;
  // Nothing is erased for a handle already deleted or never loaded; both count as double deletes.
  if (access.state().bitmaps.erase(HandleValue(object)) == 0) {
    ++access.state().doubleDeletes;
    return 0;
  }
  return 1;
}

// For callers that already hold a ModelAccess; 0 when the handle is not live.
int BitmapResourceIdLocked(ModelAccess& access, HBITMAP bitmap) {
  const auto it = access.state().bitmaps.find(HandleValue(bitmap));
  return it == access.state().bitmaps.end() ? 0 : it->second;
}

int BitmapResourceId(HBITMAP bitmap) {
  ModelAccess access;
  return BitmapResourceIdLocked(access, bitmap);
}

int LiveBitmapCount() {
  ModelAccess access;
  return static_cast<int>(access.state().bitmaps.size());
}

int DoubleDeleteCount() {
  ModelAccess access;
  return access.state().doubleDeletes;
}
