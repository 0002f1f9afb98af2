#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "platform/gps/gps_api.h"
#include "platform/gps/gpsd_receiver.h"
#include "platform/gps/latest_report.h"
#include "platform/gps/receiver.h"
#include "platform/gps/receiver_config.h"
#include "platform/gps/scripted_receiver.h"
#include "platform/gps/sim_receiver.h"
#include "platform/kernel.h"
#include "support/loopback_port.h"

namespace {

// GPSGetPosition checks dwSize before it fills a record, so a record needs its size set even for
// the first poll. Everything else starts at zero.
GPS_POSITION Fresh() {
  GPS_POSITION p{};
  p.dwVersion = GPS_VERSION_1;
  p.dwSize = GPS_POSITION_SIZE;
  return p;
}

class GpsDriverTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT leaves a test early. The overrides capture test locals by reference
  // and SetClock holds a pointer to a clock on the stack, so neither may carry over into the next
  // test.
  void TearDown() override {
    SetReceiverOverride({});
    SetClock(nullptr);
    unsetenv("LODRIN_GPS");
  }
};

TEST_F(GpsDriverTest, UnreachableReceiverGivesNoHandle) {
  // A factory that returns null stands for a receiver that cannot be reached; the open call has to
  // turn that into a null handle.
  SetReceiverOverride([] { return nullptr; });
  EXPECT_EQ(GPSOpenDevice(nullptr, nullptr, nullptr, 0), nullptr);
}

TEST_F(GpsDriverTest, ScriptedRepliesInOrder) {
  // The test keeps its own share of the receiver, so it can still ask for Polls and LastMaximumAge
  // after the driver has been given it.
  auto script = std::make_shared<ScriptedReceiver>();
  script->PushFix(45.5, 9.25, 123.9f, 10.0f);
  // The number queued here comes back unchanged as the result of the second poll.
  script->PushError(5);
  script->PushNoFix();
  SetReceiverOverride([&] { return script; });
  HANDLE gps = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
  ASSERT_NE(gps, nullptr);

  GPS_POSITION p = Fresh();
  ASSERT_EQ(GPSGetPosition(gps, &p, 4000, 0), ERROR_SUCCESS);
  EXPECT_EQ(p.dwVersion, GPS_VERSION_1);
  EXPECT_EQ(p.dwSize, GPS_POSITION_SIZE);
  // Exact comparison works here: 45.5 has an exact binary form, and the altitude is compared with
  // the same float literal that was queued.
  EXPECT_EQ(p.dblLatitude, 45.5);
  EXPECT_EQ(p.flAltitudeWRTSeaLevel, 123.9f);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS);
  EXPECT_EQ(script->LastMaximumAge(), 4000u);

  // The record is reused without Fresh on purpose: the latitude of the first poll must still be
  // there after the failed one.
  EXPECT_EQ(GPSGetPosition(gps, &p, 4000, 0), 5u);
  EXPECT_EQ(p.dblLatitude, 45.5) << "a failed read leaves the record alone";
  ASSERT_EQ(GPSGetPosition(gps, &p, 4000, 0), ERROR_SUCCESS);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_UNKNOWN);
  ASSERT_EQ(GPSGetPosition(gps, &p, 4000, 0), ERROR_SUCCESS) << "a dry queue gives no fix";
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_UNKNOWN);
  // The failed poll and the one on the empty queue count too: fix, error, no fix, dry queue.
  EXPECT_EQ(script->Polls(), 4);

  EXPECT_EQ(GPSCloseDevice(gps), ERROR_SUCCESS);
  // A closed handle must be recognised as closed, both by a second close and by a later poll.
  EXPECT_NE(GPSCloseDevice(gps), ERROR_SUCCESS);
  EXPECT_NE(GPSGetPosition(gps, &p, 4000, 0), ERROR_SUCCESS);
}

TEST_F(GpsDriverTest, RecordTooSmallIsRefused) {
  auto script = std::make_shared<ScriptedReceiver>();
  SetReceiverOverride([&] { return script; });
  HANDLE gps = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
  GPS_POSITION p = Fresh();
  p.dwSize = 100;
  EXPECT_EQ(GPSGetPosition(gps, &p, 4000, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GPSGetPosition(gps, nullptr, 4000, 0), ERROR_INVALID_PARAMETER);
  // Both refusals come before the receiver is asked, so a bad record never uses up a reply.
  EXPECT_EQ(script->Polls(), 0);
  GPSCloseDevice(gps);
}

TEST_F(GpsDriverTest, ConfigurationNamesTheReceiver) {
  // Refusals come from different stages. A port of 0 already fails in ParseReceiverConfig, while
  // nmea with a path is well formed and fails because nothing exists at that path. A latitude of
  // 95 is a proper number but lies beyond the pole.
  struct Case {
    const char* config;
    bool opens;
  } cases[] = {{"sim", true},         {"sim:47.37,8.54", true}, {"sim:-33.9,151.2", true},
               {"sim:47.37", false},  {"sim:abc,8", false},     {"sim:47,8x", false},
               {"sim:95,8", false},   {"bogus", false},         {"nmea:/nonexistent", false},
               {"gpsd:host:0", false}};
  for (const Case& c : cases) {
    setenv("LODRIN_GPS", c.config, 1);
    HANDLE gps = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(gps != nullptr, c.opens) << c.config;
    if (gps) GPSCloseDevice(gps);
  }
}

TEST(ReceiverConfigTest, Table) {
  using Kind = ReceiverConfig::Kind;
  // An IPv6 host needs brackets, since its own colons would hide where the port begins:
  // gpsd:[::1]:3000 passes and gpsd:::1 does not. Ports 0 and 65536 fall just outside the valid
  // range, and the names are matched with their case.
  const struct {
    const char* value;
    bool ok;
    // Rows that must be refused leave the last two members at their defaults; the loop moves on
    // before it looks at them.
    Kind kind = Kind::Gpsd;
    const char* where = "";  // host:port, path or sim start
  } cases[] = {
      {"gpsd", true, Kind::Gpsd, "localhost:2947"},
      {"gpsd:gps.example.org", true, Kind::Gpsd, "gps.example.org:2947"},
      {"gpsd:127.0.0.1:3000", true, Kind::Gpsd, "127.0.0.1:3000"},
      {"gpsd:[::1]:3000", true, Kind::Gpsd, "::1:3000"},
      {"gpsd:[::1]", true, Kind::Gpsd, "::1:2947"},
      {"gpsd:", false},
      {"gpsd::3000", false},
      {"gpsd:host:", false},
      {"gpsd:host:0", false},
      {"gpsd:host:65536", false},
      {"gpsd:host:29x7", false},
      {"gpsd:::1", false},
      {"gpsd:[::1", false},
      {"gpsdx", false},
      {"nmea:/dev/ttyACM0", true, Kind::Nmea, "/dev/ttyACM0"},
      {"nmea:track log.nmea", true, Kind::Nmea, "track log.nmea"},
      {"nmea:", false},
      {"sim", true, Kind::Sim, ""},
      {"sim:47.37,8.54", true, Kind::Sim, "47.37,8.54"},
      {"geoclue", true, Kind::Geoclue, ""},
      {"geoclue:", false},
      {"GeoClue", false},
      {"", false},
      {"GPSD", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::optional<ReceiverConfig> config = ParseReceiverConfig(c.value);
    // Has to be an ASSERT: the lines below dereference the optional, which must not be empty by
    // then.
    ASSERT_EQ(config.has_value(), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(config->kind, c.kind);
    // Folds the part that matters for each kind into one string. For gpsd the brackets are gone
    // and a port left out has become 2947, so gpsd:[::1] reads ::1:2947.
    const std::string where = c.kind == Kind::Gpsd   ? config->host + ":" + config->port
                              : c.kind == Kind::Nmea ? config->path
                                                     : config->simStart;
    EXPECT_EQ(where, c.where);
  }
}

// A loopback port on which nothing listens: bound, so no one else takes it, but not listening.
class UnusedPort {
 public:
  UnusedPort() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // The second argument is the listen backlog; 0 leaves the socket bound but not listening.
    port_ = BindLoopback(fd_, 0);
  }
  ~UnusedPort() { close(fd_); }
  std::string Port() const { return std::to_string(port_); }

 private:
  int fd_;
  int port_ = 0;
};

TEST_F(GpsDriverTest, NoGpsdListeningGivesNoHandleWithinTheBound) {
  // Must live until the open call has returned, since its destructor closes the socket and frees
  // the port for others.
  const UnusedPort unused;
  setenv("LODRIN_GPS", ("gpsd:127.0.0.1:" + unused.Port()).c_str(), 1);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(GPSOpenDevice(nullptr, nullptr, nullptr, 0), nullptr);
  // The bound covers the whole open call, not just one connection attempt.
  EXPECT_LE(std::chrono::steady_clock::now() - start, GpsdReceiver::kConnectTimeout);
}

// A gpsd that takes connections and never says a word: a loopback port that listens and
// never accepts (the kernel completes the connections and keeps what the client sends).
class SilentGpsd {
 public:
  SilentGpsd() : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // The backlog leaves room for several connections that are never accepted, such as a probe
    // followed by the connection that stays.
    port_ = BindLoopback(fd_, 16);
  }
  ~SilentGpsd() { close(fd_); }
  std::string Port() const { return std::to_string(port_); }

 private:
  int fd_;
  int port_ = 0;
};

// The first poll after opening waits for gpsd's first report, however long it is allowed to;
// a poll beside it does not wait, and closing the device ends the wait at once.
TEST_F(GpsDriverTest, FirstPollWaitsForGpsdUntilTheDeviceIsClosed) {
  const SilentGpsd gpsd;
  // A second share of the receiver, so that its progress can be read while polls are running and
  // even after the device is closed.
  std::shared_ptr<GpsdReceiver> receiver;
  SetReceiverOverride([&] {
    // The last argument limits the wait for the first report. An hour is far beyond the 20 second
    // bounds below, so only closing the device can end the wait in time.
    receiver = GpsdReceiver::Open("127.0.0.1", gpsd.Port(), GpsdReceiver::kConnectTimeout,
                                  std::chrono::hours(1));
    return receiver;
  });
  HANDLE gps = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
  ASSERT_NE(gps, nullptr);
  auto poll = [gps] {
    GPS_POSITION p = Fresh();
    const DWORD result = GPSGetPosition(gps, &p, 4000, 0);
    // A failed poll gives -1, which keeps it apart from a successful poll without a fix.
    return result == ERROR_SUCCESS ? static_cast<int>(p.FixQuality) : -1;
  };
  auto first = std::async(std::launch::async, poll);
  // The second poll may start only once the first is known to be waiting. Otherwise the second
  // could become the one that waits, and the checks below would fail by chance.
  ASSERT_TRUE(receiver->Reports().WaitFor(
      [](const LatestReport::Progress& p) { return p.pollsWaiting == 1; },
      std::chrono::seconds(20)));
  auto second = std::async(std::launch::async, poll);
  ASSERT_EQ(second.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  EXPECT_EQ(second.get(), GPS_FIX_QUALITY_UNKNOWN);
  EXPECT_EQ(first.wait_for(std::chrono::seconds(0)), std::future_status::timeout)
      << "the first poll still waits";

  EXPECT_EQ(GPSCloseDevice(gps), ERROR_SUCCESS);
  ASSERT_EQ(first.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  // The interrupted poll still succeeds and reports no fix; an error would have shown as -1.
  EXPECT_EQ(first.get(), GPS_FIX_QUALITY_UNKNOWN) << "no report, no fix";
  EXPECT_EQ(receiver->Reports().Current().reports, 0u);
}

// The simulated walk on virtual time: a few seconds without fix, then positions that move,
// stand still at times and come out the same on every run.
constexpr std::size_t kFirstFixedSecond = SimReceiver::kMillisecondsWithoutFix / 1000;

// Takes one sample for each second of virtual time, so sample i belongs to second i. The clock is
// installed before the device is opened, so both runs begin at the same virtual time.
std::vector<SimReceiver::Sample> WalkOnce(int polls) {
  VirtualClock clock;
  SetClock(&clock);
  setenv("LODRIN_GPS", "sim:47.37,8.54", 1);
  HANDLE gps = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
  std::vector<SimReceiver::Sample> samples;
  for (int i = 0; i < polls; ++i) {
    GPS_POSITION p = Fresh();
    EXPECT_EQ(GPSGetPosition(gps, &p, 4000, 0), ERROR_SUCCESS);
    EXPECT_EQ(p.FixQuality, static_cast<std::size_t>(i) < kFirstFixedSecond
                                ? GPS_FIX_QUALITY_UNKNOWN
                                : GPS_FIX_QUALITY_GPS);
    // Samples without a fix are stored as well, which keeps the index equal to the second.
    samples.push_back({p.dblLatitude, p.dblLongitude, p.flAltitudeWRTSeaLevel, p.flSpeed});
    clock.Sleep(1000);
  }
  GPSCloseDevice(gps);
  // The clock is a local, so it is taken back before the function returns, and only after the
  // device has been closed.
  SetClock(nullptr);
  return samples;
}

TEST_F(GpsDriverTest, SimulatedWalkIsRepeatableAndVaried) {
  const auto first = WalkOnce(600), second = WalkOnce(600);
  int moved = 0, stood = 0, climbed = 0, fast = 0;
  double northMost = -90, eastMost = -180;
  for (std::size_t i = kFirstFixedSecond; i < first.size(); ++i) {
    EXPECT_EQ(first[i].latitude, second[i].latitude);
    EXPECT_EQ(first[i].longitude, second[i].longitude);
    // A hundredth of a degree of latitude is about 1.1 km, so the walk has to stay near its start.
    EXPECT_NEAR(first[i].latitude, 47.37, 0.01);
    EXPECT_NEAR(first[i].longitude, 8.54, 0.01);
    // The first sample with a fix has no earlier position to compare with.
    if (i > kFirstFixedSecond) {
      const bool same = first[i].latitude == first[i - 1].latitude &&
                        first[i].longitude == first[i - 1].longitude;
      (same ? stood : moved)++;
      // Counts each change of altitude, downhill as well as uphill.
      if (first[i].altitude != first[i - 1].altitude) climbed++;
    }
    if (first[i].speedKnots > 3.0f) fast++;
    northMost = std::max(northMost, first[i].latitude);
    eastMost = std::max(eastMost, first[i].longitude);
  }
  // The 600 polls less the 3 without fix leave 597 samples and 596 steps between them; more than
  // 400 of these must move and more than 20 stand still.
  EXPECT_GT(moved, 400);
  EXPECT_GT(stood, 20);
  EXPECT_GT(climbed, 100);
  EXPECT_GT(fast, 100);
  EXPECT_GT(northMost, 47.37);
  EXPECT_GT(eastMost, 8.54);
}

// The stretch without fix is the same few seconds at any interval: a run polling every five
// minutes has its fix at its second poll, one polling twice a second after six polls.
TEST_F(GpsDriverTest, SimulatedStretchWithoutFixIsTimeNotPolls) {
  // Polls come at 0, one interval, two intervals and so on, and those before 3000 ms have no fix.
  // At 2999 ms these are the polls at 0 and 2999; at 7 ms they are the 429 polls up to 2996, and
  // the one at 3003 has the fix.
  const struct {
    DWORD intervalMs;
    int pollsWithoutFix;
  } cases[] = {{300000, 1}, {60000, 1}, {2999, 2}, {1000, 3}, {500, 6}, {7, 429}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.intervalMs);
    VirtualClock clock;
    SetClock(&clock);
    setenv("LODRIN_GPS", "sim", 1);
    HANDLE gps = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
    ASSERT_NE(gps, nullptr);
    int withoutFix = 0;
    // The break skips both the count and the sleep, so withoutFix holds just the polls that came
    // before the fix.
    for (;; ++withoutFix, clock.Sleep(c.intervalMs)) {
      GPS_POSITION p = Fresh();
      ASSERT_EQ(GPSGetPosition(gps, &p, 4000, 0), ERROR_SUCCESS);
      if (p.FixQuality == GPS_FIX_QUALITY_GPS) break;
      // Stops the loop if a fix never comes; the longest case needs 429 polls.
      ASSERT_LT(withoutFix, 10000);
    }
    EXPECT_EQ(withoutFix, c.pollsWithoutFix);
    GPSCloseDevice(gps);
    SetClock(nullptr);
  }
}

// Opened with an event, the simulated receiver sets it at each second's report up to its
// first fix, on virtual time: a run waiting for that fix polls when it comes.
TEST_F(GpsDriverTest, SimulatedReportsUpToTheFirstFixSetTheEvent) {
  VirtualClock clock;
  clock.HoldWaits(true);
  SetClock(&clock);
  setenv("LODRIN_GPS", "sim", 1);
  Event newReport;
  HANDLE gps = GPSOpenDevice(&newReport, nullptr, nullptr, 0);
  ASSERT_NE(gps, nullptr);
  constexpr std::int64_t kEvery = SimReceiver::kReportMilliseconds;
  for (std::int64_t at = kEvery; at <= SimReceiver::kMillisecondsWithoutFix; at += kEvery) {
    SCOPED_TRACE(at);
    ASSERT_TRUE(clock.WaitForWaiters(1, std::chrono::seconds(20)));
    clock.Advance(kEvery - 1);
    EXPECT_FALSE(newReport.IsSet());
    clock.Advance(1);
    ASSERT_TRUE(newReport.WaitFor(std::chrono::seconds(20)));
    GPS_POSITION p = Fresh();
    ASSERT_EQ(GPSGetPosition(gps, &p, 4000, 0), ERROR_SUCCESS);
    EXPECT_EQ(p.FixQuality, at < SimReceiver::kMillisecondsWithoutFix ? GPS_FIX_QUALITY_UNKNOWN
                                                                      : GPS_FIX_QUALITY_GPS);
    newReport.Reset();
  }
  GPSCloseDevice(gps);
  clock.HoldWaits(false);
  SetClock(nullptr);
}

TEST_F(GpsDriverTest, TwoThreadsPollOneDevice) {
  setenv("LODRIN_GPS", "sim", 1);
  HANDLE gps = GPSOpenDevice(nullptr, nullptr, nullptr, 0);
  ASSERT_NE(gps, nullptr);
  auto poll = [gps] {
    for (int i = 0; i < 2000; ++i) {
      GPS_POSITION p = Fresh();
      // An ASSERT in the lambda leaves only that thread's loop. The real clock runs here, so polls
      // may fall before or after the first fix and only the result is checked.
      ASSERT_EQ(GPSGetPosition(gps, &p, 4000, 0), ERROR_SUCCESS);
    }
  };
  std::thread a(poll), b(poll);
  // Both threads are joined before the close, so no poll meets a closed handle.
  a.join();
  b.join();
  GPSCloseDevice(gps);
}

}  // namespace
