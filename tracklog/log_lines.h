// The two kinds of line that a tracking run appends to the track log.
#pragma once

#include <string>

#include "tracklog/log_writer.h"

// "DD/MM/YYYY hh.mm.ss Start of Log\n" with the run's start stamp.
std::string FormatStartLine(const char* stamp);
// "DD/MM/YYYY hh.mm.ss LAT LON ALT\n": "%f %f %d", the altitude truncated toward zero.
std::string FormatFixLine(const char* stamp, double latitude, double longitude, float altitude);

// Each line goes out whole in one write and is made durable before the call returns, so a
// crash loses no logged fix and a power loss at most the line in flight. True when it is on disk.
bool WriteStartLine(TrackLogFile& log, const char* stamp);
bool WriteFixLine(TrackLogFile& log, const char* stamp, double latitude, double longitude,
                  float altitude);
