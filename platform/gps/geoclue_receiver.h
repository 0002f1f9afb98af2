// The GeoClue receiver: a client of GeoClue on the system bus under the desktop id, at exact
// accuracy. Its own thread asks for the client and starts it, which may wait for the user's
// answer to the shell's question; then it waits on the bus and a stop event, reads the newest
// Location of what came and keeps it as the latest report; polls copy that. A refusal then
// makes every poll fail, so that the run ends as one refused at Start would. GeoClue passes on
// every epoch of a live receiver, standing still too, so a location counts for the maximum age
// like any receiver's report. When GeoClue leaves the bus the fix goes; when its name has an owner again the
// thread asks for a new client, as Open did, and fixes come back. Safe to poll from two threads.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "platform/event.h"
#include "platform/gps/geoclue_client.h"
#include "platform/gps/latest_report.h"
#include "platform/gps/receiver.h"

class GeoclueReceiver : public GpsReceiver {
 public:
  // GeoClue sends the location it has right after Start; the first poll waits that long for
  // it, so that a run with a long interval does not lose its start.
  static constexpr std::chrono::milliseconds kFirstReportWait{1500};

  // A receiver whose thread sets up the client; nullptr when the bus or GeoClue is missing,
  // with one line in `why` that says why and what to do. Returns without waiting for GeoClue.
  static std::shared_ptr<GeoclueReceiver> Open(
      std::string* why, std::chrono::milliseconds firstReportWait = kFirstReportWait);
  // Ends the reader thread, which stops and drops the client (within kEndTimeout).
  ~GeoclueReceiver() override;
  GeoclueReceiver(const GeoclueReceiver&) = delete;
  GeoclueReceiver& operator=(const GeoclueReceiver&) = delete;

  // ERROR_DEVICE_NOT_AVAILABLE, the record left alone, once GeoClue has refused the client
  // (a line on standard error says why and what to do).
  DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) override;
  void SignalReports(Event* newReport) override { latest_.SignalTo(newReport); }
  // Ends the first poll's wait, and has the reader stop and drop the client now.
  void Close() override;
  std::string Refusal() const override;
  // The reader's progress, to wait on: `connected` while a client lives, `connections` the
  // clients started, `failures` the clients GeoClue refused (the first, or a new one after
  // coming back), `reads` the Locations read.
  const LatestReport& Reports() const { return latest_; }

 private:
  explicit GeoclueReceiver(std::chrono::milliseconds firstReportWait)
      : firstReportWait_(firstReportWait) {}
  void Run();
  bool StartFirstClient();
  void RenewClient();
  void ReadNewestLocation();
  bool WaitForBus();

  const std::chrono::milliseconds firstReportWait_;
  std::atomic<bool> polled_{false};
  std::atomic<bool> refused_{false};
  std::string refusal_;  // the reader's, written once before refused_ is set
  LatestReport latest_;
  Event stop_;
  // Connected on the opener's thread before the reader starts; the reader's alone after that.
  std::unique_ptr<GeoclueClient> client_;
  std::optional<std::string> newLocation_;       // the reader's: the path of an unread Location
  std::optional<GeoclueLocation> lastLocation_;  // the reader's: the last one read
  std::thread reader_;
};
