// When a run polls: at whole intervals from a fixed start (the run's start, then its first
// fix), so that neither the cycle's own work nor a late wake-up adds up from poll to poll.
#pragma once

#include <cstdint>

// The time of the next poll after one made at polledAt, now that its cycle has ended: the
// slot after the poll's own, or, when the cycle ran past that slot, the first slot still to
// come, so that a missed slot is skipped rather than made up. Slots lie at slotsFrom plus
// whole intervals; polledAt and now are not before slotsFrom, nor now before polledAt.
constexpr std::int64_t NextPollTime(std::int64_t slotsFrom, std::int64_t intervalMs,
                                    std::int64_t polledAt, std::int64_t now) {
  const std::int64_t afterPoll = (polledAt - slotsFrom) / intervalMs + 1;
  const std::int64_t firstToCome = (now - slotsFrom + intervalMs - 1) / intervalMs;
  return slotsFrom + (afterPoll > firstToCome ? afterPoll : firstToCome) * intervalMs;
}
