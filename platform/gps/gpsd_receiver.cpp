#include "platform/gps/gpsd_receiver.h"

#include <gps.h>
#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string_view>

#include "platform/gps/gpsd_report.h"
#include "platform/gps/line_splitter.h"
#include "platform/gps/tcp_probe.h"
#include "platform/kernel.h"

static_assert(GpsdTpv::kMode2d == MODE_2D && GpsdTpv::kStatusDgps == STATUS_DGPS_FIX);

namespace {

// gpsd never sends a line longer than its JSON buffer (GPS_JSON_RESPONSE_MAX, 4096 bytes, in a
// header it does not install); a longer line means the stream is not gpsd's, or lost its
// place, and the connection is dropped.
constexpr std::size_t kLongestLine = 4096;
constexpr std::size_t kReadSize = 4096;

struct GpsCloser {
  void operator()(gps_data_t* data) const {
    gps_close(data);
    delete data;
  }
};
using GpsSession = std::unique_ptr<gps_data_t, GpsCloser>;

bool IsTpv(std::string_view line) {
  // gpsd writes the class first; a DEVICE or SKY message leaves the fix of the last TPV in
  // gps_data_t untouched, so only a TPV counts as a report.
  return line.substr(0, 32).find("\"class\":\"TPV\"") != std::string_view::npos;
}

GpsdTpv TpvOf(const gps_data_t& data) {
  GpsdTpv tpv;
  const gps_fix_t& fix = data.fix;
  tpv.hasTime = (data.set & TIME_SET) != 0;
  tpv.seconds = fix.time.tv_sec;
  tpv.nanoseconds = fix.time.tv_nsec;
  tpv.mode = fix.mode;
  tpv.status = fix.status;
  if (data.set & LATLON_SET) tpv.latitude = fix.latitude, tpv.longitude = fix.longitude;
  // Above mean sea level: altMSL. Not altitude, which libgps 3.22 marks deprecated, nor
  // altHAE, the height above the ellipsoid (tens of metres off in most places).
  if (data.set & ALTITUDE_SET) tpv.altitudeMsl = fix.altMSL;
  if (data.set & SPEED_SET) tpv.speed = fix.speed;
  // libgps clears a TPV's fields to NaN before it reads one, so what gpsd left out stays NaN.
  tpv.eph = fix.eph, tpv.epx = fix.epx, tpv.epy = fix.epy;
  // Counted in gpsd's SKY messages, which come between TPVs.
  if (data.satellites_used > 0) tpv.satellites = data.satellites_used;
  return tpv;
}

}  // namespace

std::shared_ptr<GpsdReceiver> GpsdReceiver::Open(const std::string& host, const std::string& port,
                                                 std::chrono::milliseconds timeout,
                                                 std::chrono::milliseconds firstReportWait) {
  auto receiver = std::make_shared<GpsdReceiver>(host, port, firstReportWait);
  const bool reached = receiver->latest_.WaitFor(
      [](const LatestReport::Progress& p) { return p.connections > 0 || p.failures > 0; }, timeout);
  if (!reached || receiver->latest_.Current().connections == 0) return nullptr;
  return receiver;
}

GpsdReceiver::GpsdReceiver(const std::string& host, const std::string& port,
                           std::chrono::milliseconds firstReportWait)
    : host_(host), port_(port), firstReportWait_(firstReportWait), reader_([this] { Run(); }) {}

GpsdReceiver::~GpsdReceiver() {
  stop_.Set();
  reader_.join();
}

DWORD GpsdReceiver::GetPosition(GPS_POSITION& position, DWORD maximumAge) {
  // Opening returns once gpsd is connected, before its first report: without the wait the
  // first poll would find nothing, and the run's first fix would come an interval late.
  if (!polled_.exchange(true)) latest_.WaitForFirstReport(firstReportWait_);
  latest_.Fill(position, maximumAge);
  return ERROR_SUCCESS;
}

void GpsdReceiver::Close() { latest_.EndWaits(); }

void GpsdReceiver::Run() {
  NameCurrentThread("gpsd-reader");
  std::chrono::milliseconds retry = kFirstRetry;
  while (!stop_.IsSet()) {
    if (Session()) {
      retry = kFirstRetry;
    } else {
      latest_.CountFailure();
    }
    if (!WaitUnlessStopped(retry)) return;
    retry = std::min(retry * 2, kLongestRetry);
  }
}

// One connection to gpsd, from connecting to gpsd going away or a stop request; false when
// gpsd could not be reached.
bool GpsdReceiver::Session() {
  // gps_open connects with a blocking connect(); the probe bounds the wait for a host that
  // does not answer, and gps_open then connects to the address that did.
  const std::string address = ProbeTcp(host_, port_, kConnectTimeout, stop_);
  if (address.empty()) return false;
  auto data = std::make_unique<gps_data_t>();
  if (gps_open(address.c_str(), port_.c_str(), data.get()) != 0) return false;
  const GpsSession session(data.release());
  if (gps_stream(session.get(), WATCH_ENABLE | WATCH_JSON, nullptr) < 0) return false;
  latest_.SetConnected(true);
  WatchReports(*session);
  latest_.SetConnected(false);
  return true;
}

// Publishes every TPV until gpsd closes the connection, sends a line longer than it ever
// sends, or a stop is asked for. The socket is read here rather than through gps_read, which
// hands back what one read brought, whole line or not; libgps only unpacks whole lines. The
// thread sleeps in poll() until gpsd writes or the stop event is set: no timeout.
void GpsdReceiver::WatchReports(gps_data_t& data) {
  LineSplitter lines(kLongestLine);
  GpsdTpv tpv;
  char chunk[kReadSize];
  const auto onLine = [&](char* line, std::size_t size) {
    if (!IsTpv({line, size})) return;
    data.set = 0;
    if (gps_unpack(line, &data) < 0) return;
    tpv = MergeTpv(tpv, TpvOf(data));
    latest_.Publish(FixFromTpv(tpv));
  };
  for (;;) {
    pollfd fds[2] = {{stop_.Descriptor(), POLLIN, 0}, {data.gps_fd, POLLIN, 0}};
    const int ready = poll(fds, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0 || (fds[0].revents & POLLIN) != 0) return;
    const ssize_t n = recv(data.gps_fd, chunk, sizeof chunk, MSG_DONTWAIT);
    latest_.CountRead();
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n <= 0) return;  // gpsd closed the connection, or it broke
    if (lines.Feed({chunk, static_cast<std::size_t>(n)}, onLine) > 0) return;
  }
}

bool GpsdReceiver::WaitUnlessStopped(std::chrono::milliseconds pause) {
  return !stop_.WaitFor(pause);
}
