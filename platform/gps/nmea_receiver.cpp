#include "platform/gps/nmea_receiver.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>

#include <algorithm>
#include <cerrno>
#include <fstream>

#include "platform/gps/line_splitter.h"
#include "platform/gps/nmea_epochs.h"
#include "platform/kernel.h"

namespace {

constexpr std::int64_t kDay = 24 * 3600 * 1000;
constexpr std::int64_t kDefaultInterval = 1000;  // an epoch a second, the usual rate
constexpr auto kReopen = std::chrono::milliseconds(1000);
// NMEA allows 82 characters; longer lines are garbage, not sentences, and are dropped
// without being held, however long they run.
constexpr std::size_t kLongestLine = 1024;
constexpr std::size_t kReadSize = 4096;
// A receiver sends a sentence at least once a second, a few kilobytes a second at most. Input
// that holds no sentence in this many bytes (binary, /dev/zero, the wrong port) is read on
// only after a pause, so that it cannot keep a core busy.
constexpr std::size_t kBytesWithoutSentence = 64 * 1024;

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
  const auto onLine = [&](char* text, std::size_t size) {
    if (!epochs.Add({text, size})) return;
    if (!epochs.BeganEpoch()) {
      timeline.back().report = epochs.Report();
      return;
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
  };
  LineSplitter lines(kLongestLine);
  char chunk[kReadSize];
  while (in) {
    in.read(chunk, sizeof chunk);
    lines.Feed({chunk, static_cast<std::size_t>(in.gcount())}, onLine);
  }
  lines.Finish(onLine);  // a last line without its line feed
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
  reader_ = std::thread([this, d = std::move(device)]() mutable { Run(std::move(d)); });
}

NmeaDeviceReceiver::~NmeaDeviceReceiver() {
  stop_.Set();
  reader_.join();
}

DWORD NmeaDeviceReceiver::GetPosition(GPS_POSITION& position, DWORD maximumAge) {
  latest_.Fill(position, maximumAge);
  return ERROR_SUCCESS;
}

void NmeaDeviceReceiver::Run(UniqueFd device) {
  NameCurrentThread("nmea-reader");
  for (;;) {
    if (device) {
      latest_.SetConnected(true);
      ReadUntilGone(device.get());
      device.Reset();
      latest_.SetConnected(false);
    } else {
      latest_.CountFailure();
    }
    if (stop_.WaitFor(kReopen)) return;
    device = OpenNmeaDevice(path_);
  }
}

// Sleeps in poll() until the device has data or hangs up, or the stop event is set: no
// timeout, so a quiet receiver costs nothing.
void NmeaDeviceReceiver::ReadUntilGone(int device) {
  NmeaEpochs epochs(true);
  LineSplitter lines(kLongestLine);
  std::size_t withoutSentence = 0;
  const auto onLine = [&](char* text, std::size_t size) {
    if (!epochs.Add({text, size})) return;
    latest_.Publish(epochs.Report());
    withoutSentence = 0;
  };
  char chunk[kReadSize];
  for (;;) {
    pollfd fds[2] = {{stop_.Descriptor(), POLLIN, 0}, {device, POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[0].revents & POLLIN) != 0) return;
    const ssize_t n = read(device, chunk, sizeof chunk);
    latest_.CountRead();
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) return;  // unplugged (EIO), or the writer of a FIFO has gone
    withoutSentence += static_cast<std::size_t>(n);
    lines.Feed({chunk, static_cast<std::size_t>(n)}, onLine);
    if (withoutSentence >= kBytesWithoutSentence) {
      // On the kernel clock, so that tests see the pause on virtual time.
      if (WaitForEvent(stop_, kNoSentencePauseMs)) return;
      withoutSentence = 0;
    }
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
