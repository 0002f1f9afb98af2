// The program's only contact with the GPS receiver: the connection and the reading and repair
// of one fix. It also opens and closes the track log, whose stream never outlives the
// connection: OpenGps opens the log for appending when logging is on, CloseGps closes it.
#pragma once

#include "core/process_state.h"
#include "platform/gps/gps_api.h"

// Opens the GPS connection and, when logEnabled is 1, the track log for appending. True when
// the connection is open (at once when it already was), false when it cannot be opened.
bool OpenGps(ProgramState& state);
// A report older than this is no fix: gpsd and GNSS receivers report every second, and GeoClue
// passes each epoch on, so four seconds are three missed reports.
inline constexpr DWORD kMaximumFixAge = 4000;  // milliseconds
// Closes the connection and the log and clears logEnabled; false when nothing was open.
bool CloseGps(ProgramState& state);
// Reads the latest fix into the record; true for a valid fix. Coordinates in degrees-and-minutes
// form are turned into degrees where the receiver may send them; a fix that is then still no
// position (a coordinate out of range or not finite) is no fix, and the record keeps the
// coordinates it had. A fix whose receiver states an accuracy worse than 100 m is no fix.
// `refused`, when given, says whether the receiver has refused the connection since it
// opened: no fix comes.
bool PollFix(const ProgramState& state, GPS_POSITION& record, bool* refused = nullptr);
bool PollCurrentFix(ProgramState& state, bool* refused = nullptr);

// DDMM.mmmm (or DDDMM.mmmm) to decimal degrees.
double DegreesMinutesToDegrees(double value);
float KnotsToKmh(float knots);
