// The fixes a poll loop sees through PollFix, and the ones a fixture's .fixes file expects.
#pragma once

#include <string>
#include <vector>

#include "core/process_state.h"

struct SeenFix {
  int quality = 0;  // 0: no fix, and then nothing else counts
  double latitude = 0, longitude = 0;
  float altitude = 0, speedKnots = 0;
};

// tests/e2e/fixtures/NAME.nmea and NAME.fixes.
std::string FixturePath(const std::string& name);
std::vector<SeenFix> ReadExpectedFixes(const std::string& name);

// Polls once through PollFix. A poll that sees the same fix as the last one, or no fix again,
// replaces it rather than adding, so that the last report of each fix stands (gpsd sends
// one from GGA and then one from RMC).
void PollInto(const ProgramState& state, std::vector<SeenFix>& seen);

void ExpectSameFixes(const std::vector<SeenFix>& seen, const std::vector<SeenFix>& expected);
