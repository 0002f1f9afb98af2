// NMEA 0183 position sentences, GGA and RMC from any talker (GP, GN, GL, GA, ...): one
// sentence in, a struct out, true on success. No I/O. Coordinates are parsed from their
// digits into doubles; an empty numeric field comes out as NaN.
#pragma once

#include <string_view>

struct NmeaTime {
  int hours = -1, minutes = 0, seconds = 0, milliseconds = 0;
  bool Valid() const { return hours >= 0; }
  int MillisecondsOfDay() const;
};

struct NmeaGga {
  NmeaTime time;
  double latitude, longitude;  // degrees, north and east positive
  int quality;                 // 0 no fix, 1 GPS, 2 DGPS, higher values other kinds
  int satellites;
  double hdop;             // horizontal dilution of precision, NaN when left empty
  double altitude;         // metres above mean sea level (the antenna, not the ellipsoid)
  double geoidSeparation;  // metres of mean sea level above the ellipsoid
};

struct NmeaRmc {
  NmeaTime time;
  bool active;  // status A; V means the receiver has no valid fix
  double latitude, longitude;
  double speedKnots;
  double course;  // degrees true; the date field is checked but not kept: no receiver needs it
  char mode;      // mode indicator of NMEA 2.3 (A, D, E, N, ...), 0 when the field is absent
};

// The receiver's own error estimate of its fix, in metres (one standard deviation).
struct NmeaGst {
  NmeaTime time;
  double latitudeError, longitudeError;  // NaN when left empty
};

// True for "$...*hh" whose two hex digits match the XOR of the characters between.
bool NmeaChecksumValid(std::string_view sentence);

// $GPGGA,123519.00,4807.0380,N,01131.0000,E,1,08,0.9,545.4,M,46.9,M,,*69
// False for another sentence, a bad checksum, missing fields or a malformed field.
bool ParseGga(std::string_view sentence, NmeaGga& out);

// $GLRMC,235959.999,A,4042.7680,N,07400.3600,W,12.5,270.0,311224,,,A*51
bool ParseRmc(std::string_view sentence, NmeaRmc& out);

// $GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031*6A
bool ParseGst(std::string_view sentence, NmeaGst& out);
