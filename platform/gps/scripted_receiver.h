// A receiver for tests: each poll takes the next reply of a queue that the test fills.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/gps/receiver.h"

class ScriptedReceiver : public GpsReceiver {
 public:
  struct Reply {
    DWORD result = ERROR_SUCCESS;
    GPS_POSITION record{};
  };

  // A record with the given fields; FixQuality 1 is a GPS fix, 0 no fix.
  static GPS_POSITION Record(double latitude, double longitude, float altitude = 0,
                             float speedKnots = 0, int fixQuality = GPS_FIX_QUALITY_GPS);

  void Push(const GPS_POSITION& record, DWORD result = ERROR_SUCCESS);
  void PushFix(double latitude, double longitude, float altitude = 0, float speedKnots = 0);
  void PushNoFix();
  void PushError(DWORD result);
  // Every poll after the queue has run dry gets this reply (no fix unless set).
  void WhenEmpty(const Reply& reply);
  // Called on the polling thread with the poll's number (from 0) before it is answered.
  void OnPoll(std::function<void(int poll)> hook);

  DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) override;
  void SignalReports(Event* newReport) override;
  // A new report has come: sets the event that the driver gave, if any.
  void SignalReport();

  int Polls() const;
  DWORD LastMaximumAge() const;
  // Waits until at least n polls have been answered; false after the timeout.
  bool WaitForPolls(int n, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  mutable std::mutex lock_;
  mutable std::condition_variable answered_;
  std::deque<Reply> replies_;
  Reply whenEmpty_{};
  std::function<void(int)> onPoll_;
  int polls_ = 0;
  DWORD lastMaximumAge_ = 0;
  Event* newReport_ = nullptr;
};
