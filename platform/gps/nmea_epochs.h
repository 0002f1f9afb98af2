// Folds NMEA sentences into epochs: the GGA and the RMC that a receiver sends for one time
// of day make one report, with the altitude of the one and the speed of the other, and the
// error figures of a GST of the same time where the receiver sends one.
#pragma once

#include <string_view>

#include "platform/gps/latest_report.h"
#include "platform/gps/nmea_parser.h"

// A receiver's error for one unit of HDOP, in metres, for one without GST: 5 m, a plain
// GPS receiver's user equivalent range error in open sky, so that HDOP 1 is about a phone's
// 5 m and the 100 m rule refuses an HDOP above 20.
inline constexpr double kMetresPerHdop = 5;

class NmeaEpochs {
 public:
  // A file has no use for sentences without a time (they cannot be placed on its timeline);
  // a live receiver reports them, for a receiver still searching often sends no time.
  explicit NmeaEpochs(bool keepUntimed) : keepUntimed_(keepUntimed) {}

  // Takes one line; false when it is no GGA, RMC or GST that could be read, and then nothing
  // changes: malformed, truncated and checksum-failing lines are skipped.
  bool Add(std::string_view line);
  // Whether the last line taken began a new epoch rather than joining the current one.
  bool BeganEpoch() const { return began_; }
  // The current epoch's time of day in milliseconds, -1 when it has none.
  int TimeOfDay() const { return time_; }
  FixReport Report() const;

 private:
  void Begin(const NmeaTime& time);

  bool keepUntimed_;
  bool began_ = false;
  int time_ = -1;
  bool hasGga_ = false, hasRmc_ = false, hasGst_ = false;
  NmeaGga gga_{};
  NmeaRmc rmc_{};
  NmeaGst gst_{};
};
