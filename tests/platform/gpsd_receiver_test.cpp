// The gpsd reader against a fake gpsd on loopback that sends what each test asks, in pieces
// or without end.
#include "platform/gps/gpsd_receiver.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <chrono>
#include <cmath>
#include <future>
#include <string>

#include "platform/unique_fd.h"
#include "support/loopback_port.h"

namespace {

constexpr auto kBound = std::chrono::seconds(20);

const std::string kTpv =
    R"({"class":"TPV","device":"/dev/fake","mode":3,"time":"2009-03-05T13:07:12.000Z",)"
    R"("lat":45.5,"lon":9.25,"altMSL":120.5,"speed":2.0})";

// Listens on a loopback port; each Accept takes the receiver's next connection.
class FakeGpsd {
 public:
  FakeGpsd() : listener_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    port_ = BindLoopback(listener_.get(), 4);
  }
  std::string Port() const { return std::to_string(port_); }

  // The receiver's probe connects and closes without a word; the connection that stays
  // is the one that asks gpsd to watch.
  bool Accept() {
    for (;;) {
      pollfd p{listener_.get(), POLLIN, 0};
      if (poll(&p, 1, 20000) != 1) return false;
      client_ = UniqueFd(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (!client_) return false;
      pollfd c{client_.get(), POLLIN, 0};
      if (poll(&c, 1, 20000) != 1) return false;
      char watch[512];
      if (recv(client_.get(), watch, sizeof watch, 0) > 0) return true;
    }
  }
  bool Send(const std::string& bytes) {
    return send(client_.get(), bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // Whether the receiver has closed the connection: reads what it sent until the end.
  bool ClosedByReceiver() {
    char buffer[512];
    for (;;) {
      pollfd p{client_.get(), POLLIN, 0};
      if (poll(&p, 1, 20000) != 1) return false;
      const ssize_t n = recv(client_.get(), buffer, sizeof buffer, 0);
      if (n <= 0) return true;
    }
  }

 private:
  UniqueFd listener_, client_;
  int port_ = 0;
};

LatestReport::Progress WaitUntil(const GpsdReceiver& receiver,
                                 const std::function<bool(const LatestReport::Progress&)>& c) {
  EXPECT_TRUE(receiver.Reports().WaitFor(c, kBound));
  return receiver.Reports().Current();
}

GPS_POSITION Poll(GpsdReceiver& receiver) {
  GPS_POSITION p{};
  p.dwVersion = GPS_VERSION_1;
  p.dwSize = GPS_POSITION_SIZE;
  receiver.GetPosition(p, 4000);
  return p;
}

// A line that comes a few bytes at a time is taken only once it ends, and the reader reads
// once for each piece: it sleeps between them instead of spinning on a socket that has
// nothing to give.
TEST(GpsdReceiverTest, ALineInPiecesWaitsForItsEndWithoutSpinning) {
  FakeGpsd gpsd;
  auto receiver = GpsdReceiver::Open("127.0.0.1", gpsd.Port(), GpsdReceiver::kConnectTimeout,
                                     std::chrono::milliseconds(0));
  ASSERT_NE(receiver, nullptr);
  ASSERT_TRUE(gpsd.Accept());
  const std::string line = kTpv + "\r\n";
  constexpr std::size_t kPiece = 7;
  const std::uint64_t before = receiver->Reports().Current().reads;
  std::uint64_t pieces = 0;
  for (std::size_t at = 0; at < line.size(); at += kPiece, ++pieces) {
    EXPECT_EQ(receiver->Reports().Current().reports, 0u) << "a part of a line is no report";
    ASSERT_TRUE(gpsd.Send(line.substr(at, kPiece)));
    WaitUntil(*receiver, [&](const auto& p) { return p.reads >= before + pieces + 1; });
  }
  const auto progress = WaitUntil(*receiver, [](const auto& p) { return p.reports == 1; });
  EXPECT_EQ(progress.reads - before, pieces) << "one read for each piece, none in between";
  const GPS_POSITION p = Poll(*receiver);
  EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS);
  EXPECT_EQ(p.dblLatitude, 45.5);
  EXPECT_EQ(p.dblLongitude, 9.25);
  EXPECT_FLOAT_EQ(p.flAltitudeWRTSeaLevel, 120.5f);
}

// Each TPV is a report and sets the event given; gpsd's other messages are none.
TEST(GpsdReceiverTest, EachTpvSetsTheReportEvent) {
  FakeGpsd gpsd;
  auto receiver = GpsdReceiver::Open("127.0.0.1", gpsd.Port(), GpsdReceiver::kConnectTimeout,
                                     std::chrono::milliseconds(0));
  ASSERT_NE(receiver, nullptr);
  Event newReport;
  receiver->SignalReports(&newReport);
  ASSERT_TRUE(gpsd.Accept());
  ASSERT_TRUE(gpsd.Send(R"({"class":"SKY","device":"/dev/fake","satellites":[]})"
                        "\r\n" +
                        kTpv + "\r\n"));
  ASSERT_TRUE(newReport.WaitFor(kBound));
  EXPECT_EQ(receiver->Reports().Current().reports, 1u) << "set by the TPV, not the SKY";
  receiver->SignalReports(nullptr);
}

// gpsd's lines are at most 4096 bytes: a longer one is no gpsd talking, and the reader drops
// the connection at once, without waiting for an end that may never come, and connects
// again as after a restart of gpsd.
TEST(GpsdReceiverTest, ALineLongerThanGpsdsLongestDropsTheConnection) {
  const struct {
    std::size_t length;
    bool dropped;
  } cases[] = {{4096, false}, {4097, true}, {1 << 20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    FakeGpsd gpsd;
    auto receiver = GpsdReceiver::Open("127.0.0.1", gpsd.Port(), GpsdReceiver::kConnectTimeout,
                                       std::chrono::milliseconds(0));
    ASSERT_NE(receiver, nullptr);
    ASSERT_TRUE(gpsd.Accept());
    // A comment-like message of that many bytes, the carriage return included, then no end
    // for the dropped ones.
    const std::string line = "{\"class\":\"X\"" + std::string(c.length - 14, ' ') + "}\r";
    ASSERT_EQ(line.size(), c.length);
    if (c.dropped) {
      gpsd.Send(line);
      ASSERT_TRUE(gpsd.ClosedByReceiver());
      ASSERT_TRUE(gpsd.Accept()) << "connects again";
      WaitUntil(*receiver, [](const auto& p) { return p.connections == 2 && p.connected; });
    } else {
      ASSERT_TRUE(gpsd.Send(line + "\n"));
    }
    ASSERT_TRUE(gpsd.Send(kTpv + "\r\n"));
    const auto progress = WaitUntil(*receiver, [](const auto& p) { return p.reports == 1; });
    EXPECT_EQ(progress.connections, c.dropped ? 2 : 1);
    EXPECT_EQ(Poll(*receiver).dblLatitude, 45.5);
  }
}

// The reader waits in poll() with no timeout, on gpsd's socket and the stop event: closing
// the receiver in the middle of a line that never ends wakes it at once.
TEST(GpsdReceiverTest, ClosingEndsAReaderThatWaitsForTheEndOfALine) {
  FakeGpsd gpsd;
  auto receiver = GpsdReceiver::Open("127.0.0.1", gpsd.Port(), GpsdReceiver::kConnectTimeout,
                                     std::chrono::milliseconds(0));
  ASSERT_NE(receiver, nullptr);
  ASSERT_TRUE(gpsd.Accept());
  const std::uint64_t before = receiver->Reports().Current().reads;
  ASSERT_TRUE(gpsd.Send(kTpv.substr(0, 20)));
  WaitUntil(*receiver, [&](const auto& p) { return p.reads > before; });
  auto closed = std::async(std::launch::async, [&] { receiver.reset(); });
  EXPECT_EQ(closed.wait_for(kBound), std::future_status::ready);
  EXPECT_TRUE(gpsd.ClosedByReceiver());
}

}  // namespace

namespace {

// Each TPV through libgps into the record: the accuracy from eph, else epx and epy, or none;
// coordinates as gpsd sent them, for the poll to judge (degrees always); altitudes out of all
// reason unknown.
TEST(GpsdReceiverTest, RecordsCarryTheAccuracyAndAltitudesWithinReason) {
  const float inf = INFINITY;
  const struct {
    const char* what;
    const char* fields;
    float accuracy;  // NaN: none stated
    double latitude;
    float altitude;
  } cases[] = {
      {"eph 8", R"("lat":45.5,"lon":9.25,"altMSL":120.5,"eph":8.0)", 8, 45.5, 120.5f},
      {"eph 500", R"("lat":45.5,"lon":9.25,"altMSL":120.5,"eph":500.0)", 500, 45.5, 120.5f},
      {"epx and epy", R"("lat":45.5,"lon":9.25,"altMSL":120.5,"epx":3.0,"epy":4.0)", 5, 45.5,
       120.5f},
      {"no error figures", R"("lat":45.5,"lon":9.25,"altMSL":120.5)", NAN, 45.5, 120.5f},
      {"eph beyond a float", R"("lat":45.5,"lon":9.25,"eph":1e300)", inf, 45.5, 0},
      {"latitude 91", R"("lat":91.0,"lon":11.0,"eph":5.0)", 5, 91.0, 0},
      {"altitude 1e308", R"("lat":45.5,"lon":9.25,"altMSL":1e308,"eph":5.0)", 5, 45.5, 0},
      {"altitude -2000", R"("lat":45.5,"lon":9.25,"altMSL":-2000,"eph":5.0)", 5, 45.5, 0},
  };
  FakeGpsd gpsd;
  auto receiver = GpsdReceiver::Open("127.0.0.1", gpsd.Port(), GpsdReceiver::kConnectTimeout,
                                     std::chrono::milliseconds(0));
  ASSERT_NE(receiver, nullptr);
  ASSERT_TRUE(gpsd.Accept());
  int second = 10;
  for (const auto& c : cases) {
    const std::uint64_t before = receiver->Reports().Current().reports;
    ASSERT_TRUE(gpsd.Send(R"({"class":"TPV","device":"/dev/fake","mode":3,)"
                          R"("time":"2009-03-05T13:07:)" +
                          std::to_string(second++) + R"(.000Z",)" + c.fields + "}\r\n"));
    WaitUntil(*receiver, [&](const auto& p) { return p.reports > before; });
    const GPS_POSITION p = Poll(*receiver);
    EXPECT_EQ(p.FixQuality, GPS_FIX_QUALITY_GPS) << c.what;
    EXPECT_EQ(p.dwReportFlags & LODRIN_REPORT_DEGREES, LODRIN_REPORT_DEGREES) << c.what;
    EXPECT_EQ((p.dwReportFlags & LODRIN_REPORT_ACCURACY) != 0, !std::isnan(c.accuracy)) << c.what;
    if (!std::isnan(c.accuracy)) {
      EXPECT_EQ(p.flHorizontalAccuracy, c.accuracy) << c.what;
    }
    EXPECT_EQ(p.dblLatitude, c.latitude) << c.what;
    EXPECT_EQ(p.flAltitudeWRTSeaLevel, c.altitude) << c.what;
  }
}

}  // namespace
