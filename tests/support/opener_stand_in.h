// A stand-in for the desktop's opener: an "xdg-open" script in a folder of the test's own that
// PATH points at alone. It writes the number of its arguments and each argument, one a line,
// to a file beside it, and the signals it ignores and blocks to another, and ends with the
// status it was made with.
#pragma once

#include <sys/stat.h>

#include <string>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

class OpenerStandIn {
 public:
  // status < 0: no opener at all on PATH.
  explicit OpenerStandIn(int status) {
    if (status < 0) return;
    WriteFile(dir_.File("xdg-open"),
              "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + dir_.File("arguments") +
                  "'\nwhile read -r key value; do case $key in SigIgn:|SigBlk:) "
                  "printf '%s %s\\n' \"$key\" \"$value\";; esac; done < /proc/$$/status > '" +
                  dir_.File("signals") + "'\nexit " + std::to_string(status) + "\n");
    chmod(dir_.File("xdg-open").c_str(), 0755);
  }
  // What the opener was started with; empty when it never ran.
  std::string Arguments() const { return Written("arguments"); }
  // The signals it ignored and blocked as it started: "SigIgn: HEX\nSigBlk: HEX\n".
  std::string Signals() const { return Written("signals"); }

 private:
  std::string Written(const char* name) const {
    struct stat info {};
    return stat(dir_.File(name).c_str(), &info) == 0 ? ReadFile(dir_.File(name)) : std::string();
  }

  TempDir dir_;
  ScopedEnv path_{"PATH", dir_.path()};
};
