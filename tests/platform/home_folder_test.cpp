/*
 * Checks how the home, data and config folders are chosen from the environment, including the one
 * slash that ends each path. The folder functions must follow a variable changed between two
 * calls, so the tests set the process's own environment. The fixture puts HOME and XDG_DATA_HOME
 * back after each test, and the last test also restores the variables it loops over.
 */
#include "platform/home_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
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
    // A variable that is not set gets no entry, which lets TearDown tell it from one set to an
    // empty string.
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      if (const char* old = std::getenv(name)) saved_[name] = old;
    }
  }
  void TearDown() override {
    for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
      if (const auto it = saved_.find(name); it != saved_.end()) {
        setenv(name, it->second.c_str(), 1);
      } else {
        unsetenv(name);
      }
    }
  }

 private:
  std::map<std::string, std::string> saved_;
};

// The path depends on the machine, so only its form is checked: absolute, ending in a slash, and
// an existing folder.
TEST_F(HomeFolderTest, WithoutHomeThePasswdEntryOrTheRoot) {
  unsetenv("HOME");
  const std::string home = HomeFolder();
  // Must stop the test here, since front() and back() of an empty string are undefined.
  ASSERT_FALSE(home.empty());
  EXPECT_EQ(home.front(), '/');
  EXPECT_EQ(home.back(), '/');
  EXPECT_TRUE(IsFolder(home)) << home;
}

TEST_F(HomeFolderTest, HomeCountsWhenItIsAnAbsoluteFolder) {
  unsetenv("HOME");
  // Taken while HOME is unset, as the answer that every unusable value of HOME must give too.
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

TEST_F(HomeFolderTest, DataAndConfigFoldersAreTheXdgOnesWhenAbsoluteElseUnderHome) {
  TempDir home;
  // Fixes the home folder, so that both fallback paths are known in advance.
  setenv("HOME", home.path().c_str(), 1);
  const struct {
    const char* name;
    std::string (*folder)();
    std::string fallback;
  } kinds[] = {
      {"XDG_DATA_HOME", UserDataFolder, home.path() + "/.local/share/"},
      {"XDG_CONFIG_HOME", UserConfigFolder, home.path() + "/.config/"},
  };
  for (const auto& kind : kinds) {
    const char* old = std::getenv(kind.name);
    // Copied because the setenv calls below may invalidate the text that getenv returned;
    // afterwards old only tells whether the variable was set.
    const std::string saved = old ? old : "";
    const struct {
      const char* variable;  // nullptr: unset
      std::string folder;
    } cases[] = {
        {nullptr, kind.fallback},         {"", kind.fallback},
        {"relative/data", kind.fallback}, {"/srv/data", "/srv/data/"},  // need not exist yet
        {"/srv/data/", "/srv/data/"},
    };
    for (const auto& c : cases) {
      if (c.variable) {
        setenv(kind.name, c.variable, 1);
      } else {
        unsetenv(kind.name);
      }
      EXPECT_EQ(kind.folder(), c.folder)
          << kind.name << "=" << (c.variable ? c.variable : "(unset)");
    }
    // The fixture does not save XDG_CONFIG_HOME, so it has to be restored here.
    if (old) {
      setenv(kind.name, saved.c_str(), 1);
    } else {
      unsetenv(kind.name);
    }
  }
}

}  // namespace
