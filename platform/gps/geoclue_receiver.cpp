#include "platform/gps/geoclue_receiver.h"

#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "platform/kernel.h"

namespace {

// Milliseconds from now until sd-bus's absolute monotonic deadline, rounded up; -1 for none.
int MillisecondsUntil(std::uint64_t deadlineMicroseconds) {
  if (deadlineMicroseconds == std::numeric_limits<std::uint64_t>::max()) return -1;
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::uint64_t nowMicroseconds = static_cast<std::uint64_t>(now.tv_sec) * 1000000U +
                                        static_cast<std::uint64_t>(now.tv_nsec) / 1000U;
  if (deadlineMicroseconds <= nowMicroseconds) return 0;
  const std::uint64_t left = (deadlineMicroseconds - nowMicroseconds + 999U) / 1000U;
  return left > static_cast<std::uint64_t>(std::numeric_limits<int>::max())
             ? std::numeric_limits<int>::max()
             : static_cast<int>(left);
}

bool SameLocation(const GeoclueLocation& a, const std::optional<GeoclueLocation>& b) {
  return b && (a.seconds != 0 || a.microseconds != 0) && a.seconds == b->seconds &&
         a.microseconds == b->microseconds && a.latitude == b->latitude &&
         a.longitude == b->longitude;
}

}  // namespace

std::shared_ptr<GeoclueReceiver> GeoclueReceiver::Open(std::string* why,
                                                       std::chrono::milliseconds firstReportWait) {
  std::shared_ptr<GeoclueReceiver> receiver(new GeoclueReceiver(firstReportWait));
  GeoclueReceiver* self = receiver.get();
  receiver->client_ =
      GeoclueClient::Connect([self](const std::string& path) { self->newLocation_ = path; }, why);
  if (!receiver->client_) return nullptr;
  receiver->reader_ = std::thread([self] { self->Run(); });
  return receiver;
}

GeoclueReceiver::~GeoclueReceiver() {
  stop_.Set();
  if (reader_.joinable()) reader_.join();
}

DWORD GeoclueReceiver::GetPosition(GPS_POSITION& position, DWORD maximumAge) {
  if (!polled_.exchange(true)) latest_.WaitForFirstReport(firstReportWait_);
  if (refused_.load()) return ERROR_DEVICE_NOT_AVAILABLE;
  // GeoClue sends a location for every epoch of a live GNSS, standing still too, and
  // withholds the poor ones: a location as old as the maximum age is a GNSS lost or degraded.
  latest_.Fill(position, maximumAge);
  return ERROR_SUCCESS;
}

std::string GeoclueReceiver::Refusal() const { return refused_.load() ? refusal_ : std::string(); }

void GeoclueReceiver::Close() {
  latest_.EndWaits();
  stop_.Set();
}

// A burst of signals is processed whole before a read: only its newest Location is read. A
// flood that never pauses is still read every this many messages.
constexpr int kMostMessagesPerRead = 4096;

void GeoclueReceiver::Run() {
  NameCurrentThread("geoclue-reader");
  if (!StartFirstClient()) {
    latest_.EndWaits();
    return;
  }
  sd_bus* bus = client_->bus();
  while (!stop_.IsSet()) {
    int processed = 0;
    for (int n = 0; n < kMostMessagesPerRead && !stop_.IsSet(); ++n) {
      processed = sd_bus_process(bus, nullptr);
      if (processed <= 0) break;
    }
    if (processed < 0) {
      // The system bus itself went (dbus restarted): nothing comes back on this connection.
      std::fprintf(stderr,
                   "lodrin: the system bus connection was lost; no GeoClue positions until "
                   "Stop and Start\n");
      latest_.CountFailure();  // GeoClue cannot be reached again on this connection
      break;
    }
    if (stop_.IsSet()) break;
    if (client_->ServiceGone()) {
      if (latest_.Current().connected) {
        latest_.SetConnected(false);  // and so the fix goes with GeoClue
        latest_.EndWaits();           // nor is a first location coming now
        newLocation_.reset();
      }
      // Its name's next owner is the only wake-up: until then the thread waits on the bus.
      if (client_->ServiceBack()) {
        RenewClient();
        continue;
      }
    }
    if (newLocation_) {
      ReadNewestLocation();
      continue;
    }
    if (processed > 0) continue;
    if (!WaitForBus()) break;
  }
  client_->StopAndDelete();
  latest_.SetConnected(false);
  latest_.EndWaits();
}

// The first client, asked for here rather than at Open: GeoClue may hold Start back while the
// shell asks the user. A refusal makes the polls fail, with the line that says why.
bool GeoclueReceiver::StartFirstClient() {
  std::string why;
  if (client_->SetUp(stop_, &why)) {
    latest_.SetConnected(true);
    return true;
  }
  if (!why.empty()) {
    std::fprintf(stderr, "lodrin: %s\n", why.c_str());
    refusal_ = why;
    refused_ = true;
    latest_.CountFailure();
  }
  return false;
}

// The newest Location that came; the read's own wait may bring newer ones, read next.
void GeoclueReceiver::ReadNewestLocation() {
  const std::string path = std::move(*newLocation_);
  newLocation_.reset();
  const std::optional<GeoclueLocation> location = client_->ReadLocation(path, stop_);
  latest_.CountRead();
  if (!location) return;
  // A location handed out again (GeoClue's current one, at a new client's Start: its time and
  // place are the last one's) is no new report.
  if (!SameLocation(*location, lastLocation_)) latest_.Publish(FixFromLocation(*location));
  lastLocation_ = *location;
}

// GeoClue came back: a new client, or one line on why not and a wait for its next owner.
void GeoclueReceiver::RenewClient() {
  std::string why;
  if (client_->SetUp(stop_, &why)) {
    latest_.SetConnected(true);
  } else if (!why.empty()) {
    std::fprintf(stderr, "lodrin: GeoClue came back, but: %s\n", why.c_str());
    latest_.CountFailure();
  }
}

// Until the bus has something to process (true) or a stop is asked for (false). The only
// timeout is sd-bus's own, for a call it waits on.
bool GeoclueReceiver::WaitForBus() {
  sd_bus* bus = client_->bus();
  for (;;) {
    std::uint64_t deadline = 0;
    const int events = sd_bus_get_events(bus);
    if (events < 0 || sd_bus_get_timeout(bus, &deadline) < 0) return !stop_.IsSet();
    pollfd fds[2] = {{stop_.Descriptor(), POLLIN, 0},
                     {sd_bus_get_fd(bus), static_cast<short>(events), 0}};
    const int ready = poll(fds, 2, MillisecondsUntil(deadline));
    if (ready < 0 && errno == EINTR) continue;
    return ready >= 0 && (fds[0].revents & POLLIN) == 0;
  }
}
