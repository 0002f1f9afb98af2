// The log's groups read for their figures, the numbers and steps of the fixes worked out on
// other cores while the reading goes on: the log is cut into stretches (of a regular file,
// whole lines read straight from it for as long as they are the common kind; else the groups
// that the log reader gives), a few workers each take a stretch, and the stretches come back
// in log order, so that whatever adds them up sees the groups one by one as a single reader
// would. A log of one stretch is read on the caller's thread alone. Memory is a few
// stretches whatever the log holds.
#pragma once

#include <atomic>
#include <climits>
#include <string_view>

#include "core/track_figures.h"
#include "tracklog/log_groups.h"

// What a reading of the log hands on, group by group in log order, on the caller's thread.
// The words stay valid during the call.
class FixVisitor {
 public:
  virtual ~FixVisitor() = default;
  // A track's start line, with its date and time words.
  virtual void Start(int track, std::string_view date, std::string_view time) = 0;
  // Any other group: a fix of the track, its step from the track's last position known when
  // that position lay in the same stretch.
  virtual void Fix(int track, const WorkedFix& fix) = 0;
};

enum class FixReadEnd { Ended, Failed, Stopped };

// Reads the groups of the tracks first to last (the groups before the log's first start line
// belong to track -1) into the visitor, and ends at the first group beyond last. log has read
// nothing yet, and may give up its file to the reading. Once stop is set, the reading ends
// within a stretch as Stopped. Failed when the log is not open or a read of it failed (errno
// set).
FixReadEnd ReadFixes(LogGroupReader& log, FixVisitor& visitor, int first = 0, int last = INT_MAX,
                     const std::atomic<bool>* stop = nullptr);
