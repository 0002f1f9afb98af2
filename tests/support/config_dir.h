// Points XDG_CONFIG_HOME at a private folder, so that no test reads or writes the settings of
// the user who runs the tests, and no test meets the settings another one chose.
#pragma once

#include <cstdlib>

#include "support/temp_dir.h"

class ScopedConfigDir {
 public:
  ScopedConfigDir() { setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1); }
  ScopedConfigDir(const ScopedConfigDir&) = delete;
  ScopedConfigDir& operator=(const ScopedConfigDir&) = delete;

  const std::string& path() const { return dir_.path(); }

 private:
  TempDir dir_;
};
