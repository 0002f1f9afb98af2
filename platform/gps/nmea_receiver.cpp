#include "platform/gps/nmea_receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "platform/gps/nmea_epochs.h"
#include "platform/kernel.h"

namespace {

constexpr std::int64_t kDay = 24 * 3600 * 1000;
constexpr std::int64_t kDefaultInterval = 1000;  // an epoch a second, the usual rate
constexpr int kReopenMs = 1000;
// How often a reader looks at its stop flag even when no wake-up byte arrives.
constexpr int kStopCheckMs = 250;
// NMEA allows 82 characters; longer lines are garbage, not sentences, and are dropped.
constexpr std::size_t kLongestLine = 200;

std::int64_t LastInterval(const std::vector<NmeaTimedReport>& timeline) {
  for (std::size_t i = timeline.size(); i-- > 1;) {
    const std::int64_t gap = timeline[i].offset - timeline[i - 1].offset;
    if (gap > 0) return gap;
  }
  return kDefaultInterval;
}

}  // namespace

std::vector<NmeaTimedReport> ReadNmeaTimeline(std::istream& in) {
  NmeaEpochs epochs(false);
  std::vector<NmeaTimedReport> timeline;
  std::int64_t day = 0, first = -1, shift = 0;
  int previous = -1;
  std::string line;
  while (std::getline(in, line)) {
    if (!epochs.Add(line)) continue;
    if (!epochs.BeganEpoch()) {
      timeline.back().report = epochs.Report();
      continue;
    }
    const int t = epochs.TimeOfDay();
    if (previous >= 0 && t < previous - kDay / 2) day += kDay;  // past midnight
    previous = t;
    const std::int64_t at = day + t;
    if (first < 0) first = at;
    // A log pieced together from runs may go back in time: the later run then carries on
    // one interval after the earlier one, at its own pace.
    if (!timeline.empty() && at - first + shift < timeline.back().offset) {
      shift = timeline.back().offset + kDefaultInterval - (at - first);
    }
    timeline.push_back({at - first + shift, epochs.Report()});
  }
  if (!timeline.empty()) {
    timeline.push_back({timeline.back().offset + LastInterval(timeline), FixReport{}});
  }
  return timeline;
}

NmeaFileReceiver::NmeaFileReceiver(std::vector<NmeaTimedReport> timeline)
    : timeline_(std::move(timeline)), openedAt_(SteadyMilliseconds()) {}

DWORD NmeaFileReceiver::GetPosition(GPS_POSITION& position, DWORD maximumAge) {
  {
    std::lock_guard lock(lock_);
    const std::int64_t elapsed = SteadyMilliseconds() - openedAt_;
    for (; next_ < timeline_.size() && timeline_[next_].offset <= elapsed; ++next_) {
      latest_.Publish(timeline_[next_].report, openedAt_ + timeline_[next_].offset);
    }
  }
  latest_.Fill(position, maximumAge);
  return ERROR_SUCCESS;
}

NmeaDeviceReceiver::NmeaDeviceReceiver(UniqueFd device, std::string path) : path_(std::move(path)) {
  int wake[2];
  if (pipe2(wake, O_CLOEXEC | O_NONBLOCK) == 0) {
    wakeRead_ = UniqueFd(wake[0]);
    wakeWrite_ = UniqueFd(wake[1]);
  }
  reader_ = std::thread([this, d = std::move(device)]() mutable { Run(std::move(d)); });
}

NmeaDeviceReceiver::~NmeaDeviceReceiver() {
  stop_ = true;
  const char byte = 0;
  [[maybe_unused]] const ssize_t written = write(wakeWrite_.get(), &byte, 1);
  reader_.join();
}

DWORD NmeaDeviceReceiver::GetPosition(GPS_POSITION& position, DWORD maximumAge) {
  latest_.Fill(position, maximumAge);
  return ERROR_SUCCESS;
}

void NmeaDeviceReceiver::Run(UniqueFd device) {
  for (;;) {
    if (device) {
      latest_.SetConnected(true);
      ReadUntilGone(device.get());
      device.Reset();
      latest_.SetConnected(false);
    } else {
      latest_.CountFailure();
    }
    if (stop_ || WaitForWake(-1, kReopenMs)) return;
    device = OpenNmeaDevice(path_);
  }
}

void NmeaDeviceReceiver::ReadUntilGone(int device) {
  NmeaEpochs epochs(true);
  std::string line;
  bool overlong = false;
  char chunk[256];
  while (!stop_) {
    if (WaitForWake(device, kStopCheckMs)) return;
    const ssize_t n = read(device, chunk, sizeof chunk);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return;  // unplugged (EIO), or the writer of a FIFO has gone
    for (ssize_t i = 0; i < n; ++i) {
      if (chunk[i] != '\n') {
        overlong = overlong || line.size() == kLongestLine;
        if (!overlong) line.push_back(chunk[i]);
        continue;
      }
      if (!overlong && epochs.Add(line)) latest_.Publish(epochs.Report());
      line.clear();
      overlong = false;
    }
  }
}

// Waits for the device to have data (or hang up), or for the timeout; true when a stop
// request came instead. A device of -1 waits for the stop request or the timeout alone.
bool NmeaDeviceReceiver::WaitForWake(int device, int timeoutMs) {
  for (;;) {
    pollfd fds[2] = {{wakeRead_.get(), POLLIN, 0}, {device, POLLIN, 0}};
    const int ready = poll(fds, device < 0 ? 1 : 2, timeoutMs);
    if (ready < 0 && errno == EINTR) continue;
    return stop_ || ready < 0 || (fds[0].revents & POLLIN) != 0;
  }
}

UniqueFd OpenNmeaDevice(const std::string& path) {
  UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
  termios mode{};
  if (fd && isatty(fd.get()) && tcgetattr(fd.get(), &mode) == 0) {
    // The line speed stays as the port has it: a USB receiver ignores it, and a serial one
    // is set up with stty to the rate it sends at.
    cfmakeraw(&mode);
    mode.c_cflag |= CLOCAL | CREAD;
    tcsetattr(fd.get(), TCSANOW, &mode);
  }
  return fd;
}

std::shared_ptr<GpsReceiver> OpenNmeaReceiver(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return nullptr;
  if (S_ISREG(info.st_mode)) {
    std::ifstream in(path);
    if (!in) return nullptr;
    return std::make_shared<NmeaFileReceiver>(ReadNmeaTimeline(in));
  }
  if (!S_ISCHR(info.st_mode) && !S_ISFIFO(info.st_mode)) return nullptr;
  UniqueFd device = OpenNmeaDevice(path);
  if (!device) return nullptr;
  return std::make_shared<NmeaDeviceReceiver>(std::move(device), path);
}
