// One cycle of a tracking run as a pure step: from what the run carries, the new poll and the
// target, what the main dialog shows, what the log gets and what the next cycle starts from.
// It reads no clock, receiver or control; the worker polls, steps and writes the result out.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/gps/gps_api.h"

// A place in decimal degrees, north and east positive.
struct Position {
  double latitude = 0;
  double longitude = 0;
};

// The target as the worker read it: both coordinates of one target.
struct Target {
  bool set = false;
  Position position;
};

// What one cycle hands to the next; a run starts from these values.
struct CycleCarry {
  // What the last poll left in the record, valid or not, once the run has had a valid fix: the
  // next fix's course is taken from it.
  std::optional<Position> previous;
  double course = 0;          // the bearing back to the previous position, or NO_DIRECTION
  double lastGoodCourse = 0;  // the last course within [0, 360]: shown while standing still
  bool statusToggle = false;  // the next status text ends in "-" rather than "+"
  // The number of the receiver's report that the last fix line holds, 0 before the first: a
  // report is logged once, however often the polls find it.
  std::uint64_t loggedReport = 0;
};

// What a cycle reads of its run and leaves as it is.
struct CycleRun {
  CycleCarry carried;
  bool logging = false;           // the run's log is open
  bool startLineWritten = false;  // the run's start line is in the log
  const char* runStamp = "";      // the run's start, for its start line
  const char* now = "";           // this cycle's local time, for its fix line
};

// What the poll left in the record, and whether that is a valid fix.
struct Poll {
  GPS_POSITION record{};
  bool valid = false;
};

// The four read-out fields of a valid fix.
struct ReadOut {
  std::u16string latitude, longitude, altitude, speed;
};

// What a valid fix adds to the log.
struct LogLines {
  std::string startLine;  // the run's start line while it is not in the log; else empty
  std::string fixLine;
  std::string freshStart;  // goes first should a removal have taken the run's track
};

// What a cycle shows and logs, and hands on. What is left empty stays as it is: its control
// keeps its text or picture, the log gets nothing.
struct CycleResult {
  std::optional<ReadOut> readOut;
  std::optional<int> compass;  // the compass's bitmap id
  std::optional<std::u16string> distance;
  std::optional<int> radar;  // the radar's bitmap id
  std::u16string status;
  // How good the fix is ("± 6 m, 8 satellites"), or how old the last one is once reports
  // have stopped; empty when the receiver says neither.
  std::u16string quality;
  std::optional<LogLines> log;
  CycleCarry next;
};

CycleResult StepCycle(const CycleRun& run, const Poll& poll, const Target& target);
