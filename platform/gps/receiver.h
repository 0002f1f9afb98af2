// What stands behind a GPS handle: one receiver, polled from any thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/event.h"
#include "platform/gps/gps_api.h"

class GpsReceiver {
 public:
  virtual ~GpsReceiver() = default;
  // Fills every field of the record but dwVersion and dwSize and returns ERROR_SUCCESS, or
  // leaves the record alone and returns an error. Must be safe to call from two threads.
  virtual DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) = 0;
  // The device is being closed: a poll that waits for the receiver returns now.
  virtual void Close() {}
  // From now on the receiver sets the event at each new report (nullptr: no event); once
  // this returns, an event given before is set no more. A receiver whose reports come only
  // with its polls (a replayed file) sets none.
  virtual void SignalReports(Event* newReport) { static_cast<void>(newReport); }
  // Why the receiver refused the device after it opened, with what to do; empty while it
  // serves. Receivers that refuse only at the open keep it empty.
  virtual std::string Refusal() const { return {}; }
};

// Makes GPSOpenDevice use this factory instead of LODRIN_GPS (a factory that returns
// nullptr stands for a receiver that cannot be reached); an empty function restores it.
using ReceiverFactory = std::function<std::shared_ptr<GpsReceiver>()>;
void SetReceiverOverride(ReceiverFactory factory);

// The receiver that a LODRIN_GPS value names, opened; nullptr when it cannot be reached or
// the value names no receiver (a line on standard error says which).
std::shared_ptr<GpsReceiver> OpenConfiguredReceiver(const std::string& config);
// The receiver with LODRIN_GPS unset: gpsd on localhost when it answers, else GeoClue when the
// system bus has it; nullptr when neither is there (a line on standard error says so).
std::shared_ptr<GpsReceiver> OpenDefaultReceiver();
