// The checks of the fuzz targets, and the reading of an input's leading control bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

// Stops the target with a message: the fuzzer keeps the input that did it.
[[noreturn]] inline void FuzzFailure(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

#define FUZZ_CHECK(condition)                  \
  do {                                         \
    if (!(condition)) FuzzFailure(#condition); \
  } while (0)

// Takes the input's leading control bytes one at a time; 0 once the input is used up.
struct ControlBytes {
  std::string_view rest;
  std::uint8_t Take() {
    if (rest.empty()) return 0;
    const auto byte = static_cast<std::uint8_t>(rest[0]);
    rest.remove_prefix(1);
    return byte;
  }
};
