// The "%lf" reader of typed coordinates over any UTF-16 text (the bytes as little-endian
// units): it never reads past the terminator, and on the text's ASCII start it converts what
// strtod converts, to the same bits. ScanDouble reads decimal numbers only, so the ASCII start
// is cut at the first letter that strtod would take for hexadecimal, inf or nan; no character
// beyond ASCII is part of a number or white space, so the text may be cut there too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "ui/scan_double.h"

namespace {

std::string DecimalAsciiStart(const std::vector<WCHAR>& text) {
  std::string ascii;
  for (const WCHAR unit : text) {
    if (unit == 0 || unit >= 0x80) break;
    ascii += static_cast<char>(unit);
  }
  return ascii.substr(0, ascii.find_first_of("xXiInN"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<WCHAR> text;
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    text.push_back(static_cast<WCHAR>(data[i] | data[i + 1] << 8));
  }
  text.push_back(0);
  constexpr double kUntouched = 12345.678;
  double value = kUntouched;
  const bool converted = ScanDouble(text.data(), &value);

  const std::string ascii = DecimalAsciiStart(text);
  char* end = nullptr;
  const double expected = std::strtod(ascii.c_str(), &end);
  if (end == ascii.c_str()) {
    FUZZ_CHECK(!converted);
    FUZZ_CHECK(std::memcmp(&value, &kUntouched, sizeof value) == 0);
  } else {
    FUZZ_CHECK(converted);
    if (std::memcmp(&value, &expected, sizeof value) != 0) {
      std::fprintf(stderr, "\"%s\": ScanDouble %.17g, strtod %.17g\n", ascii.c_str(), value,
                   expected);
      FuzzFailure("ScanDouble converts as strtod does");
    }
  }
  return 0;
}
