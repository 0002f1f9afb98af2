// NMEA 0183 receivers: a file replayed at the pace of its own timestamps, or a serial
// device (a character device such as /dev/ttyACM0, or a FIFO) read live by a thread.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/gps/latest_report.h"
#include "platform/gps/receiver.h"
#include "platform/unique_fd.h"

// A file's epochs on its own clock: from 0 at the first epoch, in milliseconds. The last
// entry is the end of the file, a report without fix one epoch interval after the last.
// Lines longer than any sentence are skipped without being held.
struct NmeaTimedReport {
  std::int64_t offset;
  FixReport report;
};
std::vector<NmeaTimedReport> ReadNmeaTimeline(std::istream& in);

// Replays a timeline from the moment it is made: a poll sees the epoch whose time has come.
// It needs no thread: the pace is the kernel clock's, read at each poll, so between polls
// nothing runs at all.
class NmeaFileReceiver : public GpsReceiver {
 public:
  explicit NmeaFileReceiver(std::vector<NmeaTimedReport> timeline);
  DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) override;

 private:
  const std::vector<NmeaTimedReport> timeline_;
  const std::int64_t openedAt_;
  std::mutex lock_;
  std::size_t next_ = 0;
  LatestReport latest_;
};

// Reads sentences from a device as they come; when the device goes away (unplugged), polls
// say no fix and the thread tries to open the path again every second. Input that holds no
// sentence is read in bursts, with a pause between them.
class NmeaDeviceReceiver : public GpsReceiver {
 public:
  static constexpr DWORD kNoSentencePauseMs = 1000;

  // Takes the open device; the path is for opening it again.
  NmeaDeviceReceiver(UniqueFd device, std::string path);
  ~NmeaDeviceReceiver() override;  // stops and joins the reader
  NmeaDeviceReceiver(const NmeaDeviceReceiver&) = delete;
  NmeaDeviceReceiver& operator=(const NmeaDeviceReceiver&) = delete;

  DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) override;
  void SignalReports(Event* newReport) override { latest_.SignalTo(newReport); }
  const LatestReport& Reports() const { return latest_; }

 private:
  void Run(UniqueFd device);
  void ReadUntilGone(int device);

  const std::string path_;
  LatestReport latest_;
  Event stop_;
  std::thread reader_;
};

// nmea:PATH. nullptr when the path cannot be opened.
std::shared_ptr<GpsReceiver> OpenNmeaReceiver(const std::string& path);
// Opens a device for reading NMEA: raw mode for a terminal, so that nothing is echoed back.
UniqueFd OpenNmeaDevice(const std::string& path);
