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

TEST_F(HomeFolderTest, DataFolderIsXdgDataHomeWhenAbsoluteElseUnderHome) {
  TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  const std::string fallback = home.path() + "/.local/share/";
  const struct {
    const char* variable;  // nullptr: unset
    std::string data;
  } cases[] = {
      {nullptr, fallback},          {"", fallback},
      {"relative/data", fallback},  {"/srv/data", "/srv/data/"},  // need not exist yet
      {"/srv/data/", "/srv/data/"},
  };
  for (const auto& c : cases) {
    if (c.variable) {
      setenv("XDG_DATA_HOME", c.variable, 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    EXPECT_EQ(UserDataFolder(), c.data) << (c.variable ? c.variable : "(unset)");
  }
}

TEST_F(HomeFolderTest, ConfigFolderIsXdgConfigHomeWhenAbsoluteElseUnderHome) {
  TempDir home;
  setenv("HOME", home.path().c_str(), 1);
  const std::string fallback = home.path() + "/.config/";
  const struct {
    const char* variable;  // nullptr: unset
    std::string config;
  } cases[] = {
      {nullptr, fallback},
      {"", fallback},
      {"relative/config", fallback},
      {"/srv/conf", "/srv/conf/"},
  };
  const char* old = std::getenv("XDG_CONFIG_HOME");
  const std::string saved = old ? old : "";
  for (const auto& c : cases) {
    if (c.variable) {
      setenv("XDG_CONFIG_HOME", c.variable, 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    EXPECT_EQ(UserConfigFolder(), c.config) << (c.variable ? c.variable : "(unset)");
  }
  setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
}

}  // namespace
