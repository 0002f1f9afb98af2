// The same fixtures through nmea:PATH, replayed on virtual time: the same fixes as gpsd's.
#include <gtest/gtest.h>

#include "core/position_source.h"
#include "e2e/fix_sequence.h"
#include "platform/gps/receiver.h"
#include "platform/kernel.h"
#include "support/test_program_state.h"

namespace {

class NmeaFixtureTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { ResetPlatformHooks(); }
  void TearDown() override {
    state.Release();
    ResetPlatformHooks();
  }
  TestProgramState state;
};

TEST_P(NmeaFixtureTest, PollsSeeTheFixturesFixes) {
  const std::string name = GetParam();
  VirtualClock clock;
  SetClock(&clock);
  setenv("LODRIN_GPS", ("nmea:" + FixturePath(name + ".nmea")).c_str(), 1);
  ASSERT_TRUE(OpenGps(state));
  unsetenv("LODRIN_GPS");
  const std::vector<SeenFix> expected = ReadExpectedFixes(name);
  std::vector<SeenFix> seen;
  // Twice a second, for longer than the fixture lasts.
  for (int i = 0; i < 60; ++i, clock.Advance(500)) PollInto(state, seen);
  ExpectSameFixes(seen, expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NmeaFixtureTest, ::testing::Values("track", "southwest"));

}  // namespace
