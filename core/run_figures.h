// The figures of the track a logging run makes, counted as it logs by the same tally that
// the track page and `lodrin-tracks list --stats` run over the log, from the very words
// logged: the three agree for the same lines. Each fix adds to the running tally; the log is
// never read again.
#pragma once

#include <string>

#include "core/track_figures.h"

class RunFigures {
 public:
  // startStamp: the run's start line stamp, "DD/MM/YYYY hh.mm.ss".
  void Start(const char* startStamp);
  // fixLine: a fix line as it went into the log, line feed and all.
  void Count(const std::string& fixLine);
  TrackFigures Figures() const;
  // "12 fixes 0.345 Km 0:01:23", the figures as `lodrin-tracks list --stats` writes them.
  std::string Text() const;

 private:
  TrackFigureTally tally_;
  std::string startDate_, startTime_;
};
