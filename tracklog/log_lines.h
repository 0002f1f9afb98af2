// The two kinds of line that a tracking run appends to the track log.
#pragma once

#include <string>

#include "tracklog/log_writer.h"

// "DD/MM/YYYY hh.mm.ss Start of Log\n" with the run's start stamp.
std::string FormatStartLine(const char* stamp);
// "DD/MM/YYYY hh.mm.ss LAT LON ALT\n": "%f %f %d", the altitude truncated toward zero.
std::string FormatFixLine(const char* stamp, double latitude, double longitude, float altitude);

// Each line goes out whole in one write, so a crash or a kill loses no logged fix; it is made
// durable before the call returns, or in a group later (log_writer.h), so that a power loss
// loses at most the line in flight or the last kLogSyncPeriodMs. True when it is in the log.
bool WriteStartLine(TrackLogFile& log, const char* stamp);
bool WriteFixLine(TrackLogFile& log, const char* stamp, double latitude, double longitude,
                  float altitude);
