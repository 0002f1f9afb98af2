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
  receiver->client_ = GeoclueClient::Create(
      [self](const std::string& path) { self->newLocation_ = path; }, receiver->stop_, why);
  if (!receiver->client_) return nullptr;
  receiver->latest_.SetConnected(true);
  receiver->reader_ = std::thread([self] { self->Run(); });
  return receiver;
}

GeoclueReceiver::~GeoclueReceiver() {
  stop_.Set();
  if (reader_.joinable()) reader_.join();
}

DWORD GeoclueReceiver::GetPosition(GPS_POSITION& position, DWORD maximumAge) {
  if (!polled_.exchange(true)) latest_.WaitForFirstReport(firstReportWait_);
  // GeoClue sends a location for every epoch of a live GNSS, standing still too, and
  // withholds the poor ones: a location as old as the maximum age is a GNSS lost or degraded.
  latest_.Fill(position, maximumAge);
  return ERROR_SUCCESS;
}

void GeoclueReceiver::Close() {
  latest_.EndWaits();
  stop_.Set();
}

void GeoclueReceiver::Run() {
  NameCurrentThread("geoclue-reader");
  sd_bus* bus = client_->bus();
  for (;;) {
    const int processed = sd_bus_process(bus, nullptr);
    if (processed < 0) {
      // The system bus itself went (dbus restarted): nothing comes back on this connection.
      std::fprintf(stderr,
                   "lodrin: the system bus connection was lost; no GeoClue positions until "
                   "Stop and Start\n");
      latest_.CountFailure();  // GeoClue cannot be reached again on this connection
      break;
    }
    if (client_->ServiceGone()) {
      if (latest_.Current().connected) {
        latest_.SetConnected(false);  // and so the fix goes with GeoClue
        latest_.EndWaits();           // nor is a first location coming now
        newLocation_.reset();
      }
      // Its name's next owner is the only wake-up: until then the thread waits on the bus.
      if (client_->ServiceBack()) {
        RenewClient();
        if (stop_.IsSet()) break;
        continue;
      }
    }
    if (newLocation_) {
      // Only the newest of a burst matters: each replaces the one before.
      const std::string path = std::move(*newLocation_);
      newLocation_.reset();
      if (const std::optional<GeoclueLocation> location = client_->ReadLocation(path)) {
        // A location handed out again (GeoClue's current one, at a new client's Start: its
        // time and place are the last one's) is no new report.
        if (!SameLocation(*location, lastLocation_)) latest_.Publish(FixFromLocation(*location));
        lastLocation_ = *location;
      }
      continue;
    }
    if (processed > 0) continue;
    if (!WaitForBus()) {
      client_->StopAndDelete();
      break;
    }
  }
  latest_.SetConnected(false);
  latest_.EndWaits();
}

// GeoClue came back: a new client, or one line on why not and a wait for its next owner.
void GeoclueReceiver::RenewClient() {
  std::string why;
  if (client_->Renew(stop_, &why)) {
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
