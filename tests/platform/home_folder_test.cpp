#include "platform/home_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace {

bool IsFolder(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class HomeFolderTest : public testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("HOME")) savedHome_ = old;
  }
  void TearDown() override {
    if (savedHome_) {
      setenv("HOME", savedHome_->c_str(), 1);
    } else {
      unsetenv("HOME");
    }
  }

 private:
  std::optional<std::string> savedHome_;
};

TEST_F(HomeFolderTest, WithoutHomeThePasswdEntryOrTheRoot) {
  unsetenv("HOME");
  const std::string home = HomeFolder();
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(home.front(), '/');
  EXPECT_EQ(home.back(), '/');
  EXPECT_TRUE(IsFolder(home)) << home;
}

TEST_F(HomeFolderTest, HomeCountsWhenItIsAnAbsoluteFolder) {
  unsetenv("HOME");
  const std::string fallback = HomeFolder();
  TempDir dir;
  WriteFile(dir.File("file"), "");
  const struct {
    std::string variable;
    std::string home;
  } cases[] = {
      {dir.path(), dir.path() + "/"},
      {dir.path() + "/", dir.path() + "/"},
      {"/", "/"},
      {"", fallback},
      {"relative", fallback},
      {dir.File("missing"), fallback},
      {dir.File("file"), fallback},
  };
  for (const auto& c : cases) {
    setenv("HOME", c.variable.c_str(), 1);
    EXPECT_EQ(HomeFolder(), c.home) << c.variable;
  }
}

}  // namespace
