// The GeoClue receiver against a stand-in for GeoClue on a private system bus.
#include "platform/gps/geoclue_receiver.h"

#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include "platform/desktop_id.h"
#include "platform/gps/default_receiver.h"
#include "platform/gps/geoclue_location.h"
#include "platform/kernel.h"
#include "platform/unique_fd.h"
#include "support/expect_fields.h"
#include "support/geoclue_standin.h"
#include "support/loopback_port.h"
#include "support/private_bus.h"
#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace {

using Seen = GeoclueStandIn::Seen;
using Answer = GeoclueStandIn::Answer;

// A GeoClue that gives Lodrin no location, and what the one line on standard error says of it.
struct Refusal {
  const char* what;
  Answer answer;
  const char* says;
};
const Refusal kRefusals[] = {
    {"refused", Answer::Refuse, "allow Lodrin in the system's location or privacy settings"},
    // Waits for the call's bound, two seconds.
    {"no agent", Answer::NoAgent, "no location agent answers for this user"},
};

// The heading and time are fixed values; the defaults are a known altitude and a slow speed of 1
// m/s, so that a case names just what it tests.
GeoclueLocation At(double latitude, double longitude, double accuracy, double altitude = 120,
                   double speed = 1) {
  GeoclueLocation l;
  l.latitude = latitude, l.longitude = longitude, l.accuracy = accuracy;
  l.altitude = altitude, l.speed = speed;
  l.heading = 45, l.seconds = 1715940000, l.microseconds = 250000;
  return l;
}

// The client the receiver sets up, every time it makes one: named by the desktop id, asking for
// exact positions and every update, started once and running.
void ExpectTheClientAskedFor(const Seen& seen) {
  const Seen asked{.desktopId = kDesktopId,
                   .accuracyLevel = 8,
                   .distanceThreshold = 0,
                   .timeThreshold = 0,
                   .clients = 1,
                   .starts = 1,
                   .active = true};
  ExpectField("desktopId", seen.desktopId, asked.desktopId);
  ExpectField("accuracyLevel", seen.accuracyLevel, asked.accuracyLevel);
  ExpectField("distanceThreshold", seen.distanceThreshold, asked.distanceThreshold);
  ExpectField("timeThreshold", seen.timeThreshold, asked.timeThreshold);
  ExpectField("clients", seen.clients, asked.clients);
  ExpectField("starts", seen.starts, asked.starts);
  ExpectField("active", seen.active, asked.active);
}

// Version and size are filled in before the call. Success is expected of every poll, with or
// without a fix: FixQuality is what tells them apart.
GPS_POSITION Poll(GpsReceiver& receiver, DWORD maximumAge = 4000) {
  GPS_POSITION p{};
  p.dwVersion = GPS_VERSION_1, p.dwSize = GPS_POSITION_SIZE;
  EXPECT_EQ(receiver.GetPosition(p, maximumAge), ERROR_SUCCESS);
  return p;
}

// The report carries GeoClue's accuracy; the poll's one rule for every receiver decides
// whether it counts (tests/core/position_source_test.cpp).
TEST(GeoclueLocationTest, ReportCarriesTheAccuracyAndOnlyAltitudesWithinReason) {
  const double nan = std::nan("");
  const double inf = INFINITY;
  const struct {
    const char* what;
    GeoclueLocation location;
    double accuracy;
    float altitude = 0, speedKnots = 0;
  } cases[] = {
      {"receiver accuracy", At(45.5, 9.2, 5, 122.5, 10), 5, 122.5f, 19.438445f},
      {"exactly 100 m", At(45.5, 9.2, 100), 100, 120, 1.9438445f},
      {"IP address", At(45.5, 9.2, 300000), 300000, 120, 1.9438445f},
      {"accuracy not a number", At(45.5, 9.2, nan), inf, 120, 1.9438445f},
      {"accuracy negative", At(45.5, 9.2, -5), -5, 120, 1.9438445f},
      {"altitude unknown", At(45.5, 9.2, 5, -DBL_MAX, 2), 5, 0, 3.8876889f},
      {"altitude below sea level", At(31.5, 35.5, 5, -430, 0), 5, -430, 0},
      {"altitude of a balloon", At(31.5, 35.5, 5, 50000, 0), 5, 50000, 0},
      {"altitude below any receiver", At(31.5, 35.5, 5, -1000.5, 0), 5, 0, 0},
      {"altitude beyond a float", At(31.5, 35.5, 5, 1e38, 0), 5, 0, 0},
      {"altitude not a number", At(31.5, 35.5, 5, nan, 0), 5, 0, 0},
      {"altitude infinite", At(31.5, 35.5, 5, inf, 0), 5, 0, 0},
      {"speed unknown", At(45.5, 9.2, 5, 50, -1), 5, 50, 0},
      {"speed not a number", At(45.5, 9.2, 5, 50, nan), 5, 50, 0},
  };
  for (const auto& c : cases) {
    const FixReport fix = FixFromLocation(c.location);
    EXPECT_EQ(fix.quality, GPS_FIX_QUALITY_GPS) << c.what;
    EXPECT_EQ(fix.latitude, c.location.latitude) << c.what;
    EXPECT_EQ(fix.longitude, c.location.longitude) << c.what;
    EXPECT_EQ(fix.accuracy, c.accuracy) << c.what;
    EXPECT_FLOAT_EQ(fix.altitude, c.altitude) << c.what;
    EXPECT_FLOAT_EQ(fix.speedKnots, c.speedKnots) << c.what;
  }
}

class GeoclueReceiverTest : public ::testing::Test {
 protected:
  // A test's VirtualClock is a local that is already gone here, so the pointer to it has to be
  // cleared before the next test.
  void TearDown() override { SetClock(nullptr); }

  // A receiver whose client has started.
  std::shared_ptr<GeoclueReceiver> Open() {
    std::string why;
    auto receiver = GeoclueReceiver::Open(&why);
    EXPECT_NE(receiver, nullptr) << why;
    if (receiver) {
      EXPECT_TRUE(receiver->Reports().WaitFor(
          [](const LatestReport::Progress& p) { return p.connected; }, std::chrono::seconds(10)));
    }
    return receiver;
  }
  // Sends a location and waits until the receiver has read it.
  void SendAndWait(GeoclueReceiver& receiver, const GeoclueLocation& location) {
    const std::uint64_t before = receiver.Reports().Current().reports;
    standIn->Send(location);
    ASSERT_TRUE(receiver.Reports().WaitFor(
        [&](const LatestReport::Progress& p) { return p.reports > before; },
        std::chrono::seconds(10)));
  }

  // GeoClue leaves the bus; returns once the receiver has seen it go.
  void LeaveAndWait(GeoclueReceiver& receiver) {
    standIn.reset();
    ASSERT_TRUE(receiver.Reports().WaitFor(
        [](const LatestReport::Progress& p) { return !p.connected; }, std::chrono::seconds(10)));
  }

  PrivateBus bus;
  ScopedEnv address{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()};
  std::unique_ptr<GeoclueStandIn> standIn = std::make_unique<GeoclueStandIn>(bus.address());
};

TEST_F(GeoclueReceiverTest, ClientHasTheDesktopIdAndExactAccuracyAndIsDroppedAtClose) {
  auto receiver = Open();
  ASSERT_NE(receiver, nullptr);
  ExpectTheClientAskedFor(standIn->Current());
  receiver->Close();
  EXPECT_TRUE(standIn->WaitFor([](const Seen& s) { return s.stops == 1 && s.deletes == 1; }));
  receiver.reset();
  EXPECT_EQ(standIn->Current().stops, 1) << "stopped once";
}

TEST_F(GeoclueReceiverTest, PollsSeeTheLocationsAsSentWithTheirAccuracy) {
  // GeoClue's location at Start comes with the first poll.
  standIn->Send(At(45.4642, 9.19, 8, 122.4, 1.8));
  auto receiver = Open();
  ASSERT_NE(receiver, nullptr);
  GPS_POSITION p = Poll(*receiver);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS);
  EXPECT_EQ(p.dblLatitude, 45.4642);
  EXPECT_EQ(p.dblLongitude, 9.19);
  EXPECT_FLOAT_EQ(p.flAltitudeWRTSeaLevel, 122.4f);
  EXPECT_FLOAT_EQ(p.flSpeed, 3.4989201f);

  EXPECT_EQ(p.dwReportFlags & LODRIN_REPORT_DEGREES, LODRIN_REPORT_DEGREES);
  EXPECT_EQ(p.dwReportFlags & LODRIN_REPORT_ACCURACY, LODRIN_REPORT_ACCURACY);
  EXPECT_EQ(p.flHorizontalAccuracy, 8);

  SendAndWait(*receiver, At(45.47, 9.2, 2000));
  p = Poll(*receiver);
  EXPECT_EQ(p.flHorizontalAccuracy, 2000) << "a Wi-Fi position, for the poll to refuse";

  SendAndWait(*receiver, At(45.4650, 9.1910, 30, -DBL_MAX, -1));
  p = Poll(*receiver);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS);
  EXPECT_EQ(p.dblLatitude, 45.4650);
  EXPECT_EQ(p.flAltitudeWRTSeaLevel, 0) << "unknown altitude";
  EXPECT_EQ(p.flSpeed, 0) << "unknown speed";
}

// GeoClue sends a location for every epoch of a live GNSS, standing still too, and none
// while the GNSS is lost or poor: a location stands for the maximum age, then is no fix, and
// the next one is a fix again. Once GeoClue leaves the bus, the fix is gone at once.
TEST_F(GeoclueReceiverTest, ALocationStandsForTheMaximumAgeOnly) {
  VirtualClock clock;
  SetClock(&clock);
  standIn->Send(At(45.4642, 9.19, 5));
  auto receiver = Open();
  ASSERT_NE(receiver, nullptr);
  ASSERT_TRUE(receiver->Reports().WaitFor(
      [](const LatestReport::Progress& p) { return p.reports > 0; }, std::chrono::seconds(10)));
  GPS_POSITION p = Poll(*receiver);
  ASSERT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS);
  const std::uint64_t first = p.ullReportNumber;
  clock.Advance(4000);
  p = Poll(*receiver);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS) << "4 s old";
  EXPECT_EQ(p.ullReportNumber, first) << "and the same report";
  EXPECT_EQ(p.dwReportAge, 4000u);
  clock.Advance(1);
  p = Poll(*receiver);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_UNKNOWN) << "older than 4 s";
  EXPECT_EQ(p.dblLatitude, 45.4642) << "no fix keeps the last fixed position";
  GeoclueLocation again = At(45.4642, 9.19, 5);
  ++again.seconds;  // the same place, a second later: standing still
  SendAndWait(*receiver, again);
  p = Poll(*receiver);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS) << "a new location";
  EXPECT_GT(p.ullReportNumber, first);
  LeaveAndWait(*receiver);
  p = Poll(*receiver);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_UNKNOWN);
  EXPECT_EQ(p.dblLatitude, 45.4642);
}

// GeoClue restarted (by systemd, for an update): the fix goes with it and comes back with
// its next owner, from a new client set up as the first was.
TEST_F(GeoclueReceiverTest, GeoclueComesBackAndFixesResumeFromANewClient) {
  standIn->Send(At(45.4642, 9.19, 5));
  auto receiver = Open();
  ASSERT_NE(receiver, nullptr);
  ASSERT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_GPS);
  ::testing::internal::CaptureStderr();
  LeaveAndWait(*receiver);
  EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_UNKNOWN) << "GeoClue is gone";

  const std::uint64_t before = receiver->Reports().Current().reports;
  standIn = std::make_unique<GeoclueStandIn>(bus.address());
  standIn->Send(At(45.47, 9.2, 5));
  ASSERT_TRUE(receiver->Reports().WaitFor(
      [&](const LatestReport::Progress& p) {
        return p.connected && p.connections == 2 && p.reports > before;
      },
      std::chrono::seconds(10)));
  const GPS_POSITION p = Poll(*receiver);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS);
  EXPECT_EQ(p.dblLatitude, 45.47);
  {
    SCOPED_TRACE("the new client");
    ExpectTheClientAskedFor(standIn->Current());
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a restart that works says nothing";

  receiver->Close();
  EXPECT_TRUE(standIn->WaitFor([](const Seen& s) { return s.stops == 1 && s.deletes == 1; }))
      << "Close drops the new client";
}

// A GeoClue that comes back refusing, or without an agent, gets one line and no more asking
// until its next owner, which gives the fix back.
TEST_F(GeoclueReceiverTest, GeoclueBackButRefusingSaysSoOnceAndWaitsForItsNextOwner) {
  for (const Refusal& c : kRefusals) {
    SCOPED_TRACE(c.what);
    standIn.reset();  // the one before, which holds the name
    standIn = std::make_unique<GeoclueStandIn>(bus.address());
    auto receiver = Open();
    ASSERT_NE(receiver, nullptr);
    LeaveAndWait(*receiver);
    ::testing::internal::CaptureStderr();
    standIn = std::make_unique<GeoclueStandIn>(bus.address(), c.answer);
    ASSERT_TRUE(receiver->Reports().WaitFor(
        [](const LatestReport::Progress& p) { return p.failures == 1; }, std::chrono::seconds(10)))
        << c.says;
    EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_UNKNOWN) << c.says;
    const Seen refusing = standIn->Current();

    LeaveAndWait(*receiver);
    standIn = std::make_unique<GeoclueStandIn>(bus.address());
    standIn->Send(At(45.47, 9.2, 5));
    ASSERT_TRUE(receiver->Reports().WaitFor(
        [](const LatestReport::Progress& p) { return p.connected && p.reports > 0; },
        std::chrono::seconds(10)))
        << c.says;
    EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_GPS) << c.says;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.rfind("lodrin: GeoClue came back", 0), 0u) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(refusing.clients, 1) << "asked once: " << c.says;
    EXPECT_EQ(receiver->Reports().Current().failures, 1) << c.says;
  }
}

// While the shell asks the user about the new client, Close ends the wait at once and drops
// the client, rather than after Start's long bound.
TEST_F(GeoclueReceiverTest, CloseWhileANewClientStartsEndsItAtOnce) {
  auto receiver = Open();
  ASSERT_NE(receiver, nullptr);
  LeaveAndWait(*receiver);
  standIn = std::make_unique<GeoclueStandIn>(bus.address(), GeoclueStandIn::Answer::Ask);
  ASSERT_TRUE(standIn->WaitFor([](const Seen& s) { return s.starts == 1; }));
  ::testing::internal::CaptureStderr();
  receiver->Close();
  EXPECT_TRUE(standIn->WaitFor([](const Seen& s) { return s.stops == 1 && s.deletes == 1; }));
  receiver.reset();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a stop is no failure";
}

// The system bus itself going (D-Bus restarted) is not waited out: the reader says so once
// and ends, and polls say no fix until the next Start.
TEST_F(GeoclueReceiverTest, SystemBusGoingEndsTheReaderWithOneLine) {
  standIn->Send(At(45.4642, 9.19, 5));
  auto receiver = Open();
  ASSERT_NE(receiver, nullptr);
  ASSERT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_GPS);
  ::testing::internal::CaptureStderr();
  bus.Stop();
  // The bus may drop the stand-in's name before it goes itself, which alone ends the
  // connection's state; the line comes with the loss of the bus, counted as a failure.
  ASSERT_TRUE(receiver->Reports().WaitFor(
      [](const LatestReport::Progress& p) { return !p.connected && p.failures > 0; },
      std::chrono::seconds(10)));
  EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_UNKNOWN);
  receiver->Close();
  receiver.reset();
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said,
            "lodrin: the system bus connection was lost; no GeoClue positions until Stop and "
            "Start\n");
}

TEST_F(GeoclueReceiverTest, TwoThreadsPollWhileLocationsCome) {
  auto receiver = Open();
  ASSERT_NE(receiver, nullptr);
  std::atomic<bool> done{false};
  std::thread other([&] {
    while (!done) {
      const GPS_POSITION p = Poll(*receiver);
      if (p.FixQuality == GPS_FIX_QUALITY_GPS) {
        EXPECT_GE(p.dblLatitude, 45);
      }
      receiver->Reports().WaitFor([&](const LatestReport::Progress&) { return done.load(); },
                                  std::chrono::milliseconds(1));
    }
  });
  // Every third location, from i = 0 to 18, has an accuracy of 500 m and so gives no fix. The
  // last, i = 19, is accurate, so the final poll finds 45 + 0.019 = 45.019.
  for (int i = 0; i < 20; ++i) {
    SendAndWait(*receiver, At(45 + i * 0.001, 9, i % 3 == 0 ? 500 : 5));
    Poll(*receiver);
  }
  done = true;
  other.join();
  EXPECT_EQ(Poll(*receiver).dblLatitude, 45.019);
}

// Without GeoClue on the bus GPSOpenDevice fails, and one line on standard error says why
// and what to do.
TEST(GeoclueOpenTest, NoServiceFailsTheOpenWithOneLine) {
  PrivateBus bus;
  ScopedEnv address("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
  ScopedEnv receiver("LODRIN_GPS", "geoclue");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(GPSOpenDevice(nullptr, nullptr, nullptr, 0), nullptr);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("lodrin: GeoClue is not on the system bus: install it", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// The client is asked for after the open, which returns at once: a refusal, or no agent,
// then fails every poll, and one line on standard error says why and what to do.
TEST(GeoclueOpenTest, RefusalOrNoAgentFailsThePollsWithOneLine) {
  for (const Refusal& c : kRefusals) {
    PrivateBus bus;
    ScopedEnv address("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
    GeoclueStandIn standIn(bus.address(), c.answer);
    ::testing::internal::CaptureStderr();
    std::string why;
    auto receiver = GeoclueReceiver::Open(&why);
    ASSERT_NE(receiver, nullptr) << c.what << ": " << why;
    ASSERT_TRUE(receiver->Reports().WaitFor(
        [](const LatestReport::Progress& p) { return p.failures == 1; }, std::chrono::seconds(10)))
        << c.what;
    GPS_POSITION p{};
    p.dwVersion = GPS_VERSION_1, p.dwSize = GPS_POSITION_SIZE;
    p.dblLatitude = 12.5;
    EXPECT_EQ(receiver->GetPosition(p, 4000), ERROR_DEVICE_NOT_AVAILABLE) << c.what;
    EXPECT_EQ(p.dblLatitude, 12.5) << "the record is left alone: " << c.what;
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
    EXPECT_EQ(said.rfind("lodrin: ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    if (c.answer == Answer::Refuse) {
      EXPECT_TRUE(standIn.WaitFor([](const Seen& s) { return s.deletes == 1; }))
          << "a refused client is dropped";
    }
  }
}

// GeoClue signals faster than it is read: a burst that came while a read waited for its
// answer costs one read more, of its newest location, not one read for each signal.
TEST_F(GeoclueReceiverTest, ABurstOfSignalsIsReadOnceAsItsNewestLocation) {
  std::vector<GeoclueLocation> burst;
  for (int i = 1; i <= 1000; ++i) burst.push_back(At(45 + i * 0.0001, 9.2, 5));
  standIn->Send(At(45, 9.2, 5));  // sent at Start; its read brings the burst
  standIn->BurstAtNextRead(burst);
  auto receiver = Open();
  ASSERT_NE(receiver, nullptr);
  ASSERT_TRUE(receiver->Reports().WaitFor(
      [](const LatestReport::Progress& p) { return p.reports == 2; }, std::chrono::seconds(10)));
  EXPECT_EQ(Poll(*receiver).dblLatitude, 45.1);
  EXPECT_EQ(standIn->Current().locationsSent, 1001u);
  EXPECT_EQ(standIn->Current().reads, 2);
  EXPECT_EQ(receiver->Reports().Current().reads, 2u);
}

// Every call the reader makes ends at a stop, and its end waits for no answer: against a
// GeoClue that hangs at any of its calls, Close and the receiver's end take no more than a
// moment (waiting out the calls instead took 2 s for each unread signal, 30 s for Start and
// 4 s for Stop and DeleteClient).
TEST_F(GeoclueReceiverTest, CloseEndsAtOnceAgainstAGeoclueThatHangs) {
  const struct {
    const char* what;
    Answer answer;
    std::function<bool(const Seen&)> hanging;
  } cases[] = {
      {"never answers a read", Answer::Unread,
       [](const Seen& s) { return s.reads == 1 && s.locationsSent == 21; }},
      {"never answers Start", Answer::Ask, [](const Seen& s) { return s.starts == 1; }},
      {"never answers Stop nor DeleteClient", Answer::NoEnd,
       [](const Seen& s) { return s.active; }},
  };
  for (const auto& c : cases) {
    standIn.reset();  // the one before, which holds the name
    standIn = std::make_unique<GeoclueStandIn>(bus.address(), c.answer);
    standIn->Send(At(45, 9.2, 5));
    standIn->BurstAtNextRead(std::vector<GeoclueLocation>(20, At(45.1, 9.2, 5)));
    std::string why;
    // Returns without waiting for the client's Start, which Ask never answers.
    std::shared_ptr<GeoclueReceiver> receiver = GeoclueReceiver::Open(&why);
    ASSERT_NE(receiver, nullptr) << c.what << ": " << why;
    ASSERT_TRUE(standIn->WaitFor(c.hanging)) << c.what;
    auto closed = std::async(std::launch::async, [&receiver] {
      receiver->Close();
      receiver.reset();
    });
    EXPECT_EQ(closed.wait_for(std::chrono::seconds(3)), std::future_status::ready) << c.what;
    closed.wait();
    EXPECT_TRUE(standIn->WaitFor([](const Seen& s) { return s.stops == 1 && s.deletes == 1; }))
        << c.what;
  }
}

TEST(DefaultReceiverTest, GpsdWhenItAnswersElseGeoclueWhenTheBusHasIt) {
  using Kind = ReceiverConfig::Kind;
  const struct {
    bool gpsdListens;
    bool geoclue;
    std::optional<Kind> chosen;
  } cases[] = {
      {true, true, Kind::Gpsd},
      {true, false, Kind::Gpsd},
      {false, true, Kind::Geoclue},
      {false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    // A port that accepts, or one that is bound but refuses connections.
    UniqueFd gpsd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // The socket stays open until the choice is made and so keeps the port from being taken by
    // another program.
    const int port = BindLoopback(gpsd.get(), c.gpsdListens ? 1 : 0);
    ASSERT_NE(port, 0);
    PrivateBus bus;
    ScopedEnv address("DBUS_SYSTEM_BUS_ADDRESS", bus.address());
    std::unique_ptr<GeoclueStandIn> standIn;
    if (c.geoclue) standIn = std::make_unique<GeoclueStandIn>(bus.address());
    EXPECT_EQ(ChooseDefaultReceiver(std::to_string(port)), c.chosen)
        << "gpsd " << c.gpsdListens << ", GeoClue " << c.geoclue;
  }
}

TEST(DefaultReceiverTest, NoSystemBusAndNoGpsdIsNoReceiver) {
  UniqueFd gpsd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
  const int port = BindLoopback(gpsd.get(), 0);
  TempDir dir;
  // The folder is new and empty, so no socket exists at this path and connecting to the bus fails,
  // unlike the last case above, where the bus is there without GeoClue.
  ScopedEnv address("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.File("none"));
  EXPECT_EQ(ChooseDefaultReceiver(std::to_string(port)), std::nullopt);
}

}  // namespace
