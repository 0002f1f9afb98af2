/*
 * Checks that GetAppDirectory reduces the module path to its folder, with the trailing slash and
 * in UTF-8, and that a path too long for the buffers gives 0 and an empty string.
 */
#include "base/app_directory.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/kernel.h"

namespace {

TEST(GetAppDirectoryTest, Table) {
  const std::u16string longAscii = u"/" + std::u16string(240, u'a') + u"/lodrin";  // 248 units
  // 1 + 260 + 7 = 268 units. wideBytes below has only 138 units, but each ë takes two bytes.
  const std::u16string tooLong = u"/" + std::u16string(260, u'a') + u"/lodrin";
  const std::u16string wideBytes = u"/" + std::u16string(130, u'ë') + u"/lodrin";  // 268 bytes
  const struct {
    std::u16string module;
    int ok;
    // Null stands for the folder of longAscii, which the loop builds itself.
    const char* dir;
  } cases[] = {
      {u"/opt/lodrin/lodrin", 1, "/opt/lodrin/"},
      {u"/home/zoë/Apps/lodrin", 1, "/home/zo\xC3\xAB/Apps/"},
      {u"/lodrin", 1, "/"},
      {u"lodrin", 1, "/"},  // no separator: the root
      {longAscii, 1, nullptr},
      {tooLong, 0, ""},    // would be cut by the 255-unit buffer
      {wideBytes, 0, ""},  // fits as UTF-16 but not as UTF-8
  };
  for (const auto& c : cases) {
    SetModuleFileNameOverride(c.module);
    char dir[kTextSize];
    std::memset(dir, 'x', sizeof dir);
    EXPECT_EQ(GetAppDirectory(dir), c.ok);
    if (c.dir) {
      EXPECT_STREQ(dir, c.dir);
    } else {
      EXPECT_EQ(std::string(dir), "/" + std::string(240, 'a') + "/");
    }
    // The buffer was filled with 'x', so this shows the whole tail is zeroed, after a refusal too.
    for (std::size_t i = std::strlen(dir); i < kTextSize; ++i) ASSERT_EQ(dir[i], 0);
  }
  // The override outlives the test; without this the next one would not see the real executable.
  SetModuleFileNameOverride(std::nullopt);
}

TEST(GetAppDirectoryTest, RealExecutableFolder) {
  char dir[kTextSize];
  ASSERT_TRUE(GetAppDirectory(dir));
  EXPECT_EQ(dir[0], '/');
  EXPECT_EQ(dir[std::strlen(dir) - 1], '/');
}

}  // namespace
