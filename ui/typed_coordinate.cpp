#include "ui/typed_coordinate.h"

#include <cmath>
#include <string>

#include "ui/scan_double.h"

namespace {

bool IsBlank(WCHAR c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

bool ReadTypedCoordinate(std::u16string_view text, double limit, double* value) {
  // A comma read as a full stop: a second separator of either kind then ends the number
  // and is refused as text after it.
  std::u16string number(text);
  for (WCHAR& c : number) {
    if (c == ',') c = '.';
  }
  const WCHAR* end = nullptr;
  double read = 0;
  if (!ScanDouble(number.c_str(), &read, &end)) return false;
  for (; *end != 0; ++end) {
    if (!IsBlank(*end)) return false;
  }
  // A number too large for a double scans as infinity, which the limit refuses too.
  if (!(std::fabs(read) <= limit)) return false;
  *value = read;
  return true;
}
