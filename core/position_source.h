// The program's only contact with the GPS receiver: the connection and the reading and repair
// of one fix. It also opens and closes the track log, whose stream never outlives the
// connection: OpenGps opens the log for appending when logging is on, CloseGps closes it.
#pragma once

#include "platform/gps/gps_api.h"

// Opens the GPS connection and, when logEnabled is 1, the track log for appending. Returns 1
// when the connection is open (at once when it already was), 0 when it cannot be opened.
int OpenGps();
// Closes the connection and the log and clears logEnabled; 0 when nothing was open.
int CloseGps();
// Reads the latest fix into the record; 1 for a valid fix. Coordinates in degrees-and-minutes
// form are turned into degrees; a fix that is then still no position (a coordinate out of
// range or not finite) is no fix, and the record keeps the coordinates it had.
int PollFix(GPS_POSITION& record);
int PollCurrentFix();

// DDMM.mmmm (or DDDMM.mmmm) to decimal degrees.
double DegreesMinutesToDegrees(double value);
float KnotsToKmh(float knots);
