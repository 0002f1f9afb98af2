#include "tracklog/log_open_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// "Log file not found!" is for a log that is not there; a permission error says so.
TEST(LogOpenTextTest, EachFailedOpenIsToldForWhatItIs) {
  const struct {
    int error;
    const char* text;
    bool missing;
  } cases[] = {
      {ENOENT, "Log file not found!", true},
      {ENOTDIR, "Log file not found!", true},
      {0, "Log file not found!", true},
      {EACCES, "The track log cannot be read: permission denied.", false},
      {EPERM, "The track log cannot be read: permission denied.", false},
      {EIO, "The track log cannot be opened (Input/output error).", false},
      {ELOOP, "The track log cannot be opened (Too many levels of symbolic links).", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LogNotOpenedText(c.error), c.text) << c.error;
    EXPECT_EQ(LogIsMissing(c.error), c.missing) << c.error;
  }
}

}  // namespace
