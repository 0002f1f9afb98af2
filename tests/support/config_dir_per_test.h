// A configuration folder of its own for each test of a GoogleTest program.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "support/config_dir.h"

// A folder of its own for each test of a GoogleTest program: every test starts as a first
// launch does.
class ConfigDirPerTest : public testing::EmptyTestEventListener {
 public:
  void OnTestStart(const testing::TestInfo&) override {
    dir_ = std::make_unique<ScopedConfigDir>();
  }
  void OnTestEnd(const testing::TestInfo&) override { dir_.reset(); }

 private:
  std::unique_ptr<ScopedConfigDir> dir_;
};
