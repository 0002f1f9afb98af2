// The gpsd receiver: one reader thread per open device keeps gpsd's latest report; polls
// copy it and never wait for the network, but for the first poll after opening, which waits
// briefly for gpsd's first report so that a run with a long interval does not lose its start.
// When gpsd goes away the polls say no fix and the thread reconnects, waiting longer after
// each failure up to a few seconds. While connected the thread sleeps until gpsd writes.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "platform/event.h"
#include "platform/gps/latest_report.h"
#include "platform/gps/receiver.h"

struct gps_data_t;

class GpsdReceiver : public GpsReceiver {
 public:
  static constexpr std::chrono::milliseconds kConnectTimeout{2000};
  static constexpr std::chrono::milliseconds kFirstRetry{250};
  static constexpr std::chrono::milliseconds kLongestRetry{4000};
  // gpsd reports once a second; a little more covers a report that is late.
  static constexpr std::chrono::milliseconds kFirstReportWait{1500};

  // Connected to gpsd at host:port and watching its reports; nullptr when gpsd cannot be
  // reached within the timeout. The first poll waits up to firstReportWait for a report.
  static std::shared_ptr<GpsdReceiver> Open(
      const std::string& host, const std::string& port,
      std::chrono::milliseconds timeout = kConnectTimeout,
      std::chrono::milliseconds firstReportWait = kFirstReportWait);
  // Stops and joins the reader thread.
  ~GpsdReceiver() override;

  DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) override;
  void SignalReports(Event* newReport) override { latest_.SignalTo(newReport); }
  // Ends the first poll's wait at once.
  void Close() override;
  // The reader's progress, to wait on.
  const LatestReport& Reports() const { return latest_; }

  GpsdReceiver(const std::string& host, const std::string& port,
               std::chrono::milliseconds firstReportWait = kFirstReportWait);
  GpsdReceiver(const GpsdReceiver&) = delete;
  GpsdReceiver& operator=(const GpsdReceiver&) = delete;

 private:
  void Run();
  bool Session();
  void WatchReports(gps_data_t& data);
  bool WaitUnlessStopped(std::chrono::milliseconds pause);

  const std::string host_, port_;
  const std::chrono::milliseconds firstReportWait_;
  std::atomic<bool> polled_{false};
  LatestReport latest_;
  Event stop_;
  std::thread reader_;
};
