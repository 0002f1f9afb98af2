// The base of the test programs that run the pages with the sample procedure: each test
// function gets a fresh view and a fresh record of what the procedure received.
#pragma once

#include <memory>

#include "gui_test.h"
#include "sample_dialogs.h"
#include "view_harness.h"

class SamplePageTest : public GuiTest {
 protected:
  void SetUp() override {
    ResetReceived();
    harness_ = std::make_unique<ViewHarness>();
  }
  void TearDown() override { harness_.reset(); }

  std::unique_ptr<ViewHarness> harness_;
};
