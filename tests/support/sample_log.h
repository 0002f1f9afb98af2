// A small log for the tests of the track list and the removal: a fix line before the first
// start line, then three tracks of one, two and one fixes.
#pragma once

#include <string>

inline const std::string kBefore = "01/03/2009 09.00.00 44.000000 8.000000 10\n";
inline const std::string kTrack0 =
    "05/03/2009 14.07.09 Start of Log\n"
    "05/03/2009 14.07.12 45.123456 9.123456 123\n"
    "05/03/2009 14.07.17 45.123501 9.123610 124\n";
inline const std::string kTrack1 =
    "05/03/2009 16.30.00 Start of Log\n"
    "05/03/2009 16.31.02 45.200000 9.200000 98\n";
inline const std::string kTrack2 =
    "06/03/2009 08.00.00 Start of Log\n"
    "06/03/2009 08.00.05 -45.250000 -9.500000 -5\n";
inline const std::string kLog = kBefore + kTrack0 + kTrack1 + kTrack2;
inline const std::string kTwoTracks = kTrack0 + kTrack1;
