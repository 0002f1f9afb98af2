// How lodrin-tracks fails: one line on standard error, exit status 1.
#pragma once

#include <cstdio>
#include <string>

inline int Fail(const std::string& message) {
  std::fprintf(stderr, "lodrin-tracks: %s\n", message.c_str());
  return 1;
}
