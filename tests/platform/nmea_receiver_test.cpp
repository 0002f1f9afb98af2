#include "platform/gps/nmea_receiver.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "platform/kernel.h"
#include "platform/unique_fd.h"
#include "support/nmea_text.h"
#include "support/temp_dir.h"

namespace {

using std::chrono::seconds;

GPS_POSITION Poll(GpsReceiver& receiver, DWORD maximumAge = 4000) {
  GPS_POSITION p{};
  p.dwVersion = GPS_VERSION_1;
  p.dwSize = GPS_POSITION_SIZE;
  EXPECT_EQ(receiver.GetPosition(p, maximumAge), ERROR_SUCCESS);
  return p;
}

// Three epochs across midnight, the second three seconds after the first; a comment, a line
// of garbage and a sentence with a bad checksum between them.
std::string Log() {
  std::string bad = NmeaSentence("GPGGA,000000.00,4530.0000,N,00915.0000,E,1,08,0.9,1.0,M,,M,,");
  bad.back() = bad.back() == '0' ? '1' : '0';
  return "# three epochs\n" +
         NmeaSentence("GPGGA,235959.00,4530.0000,N,00915.0000,E,1,08,0.9,100.5,M,47.0,M,,") +
         "\r\n" + NmeaSentence("GPRMC,235959.00,A,4530.0000,N,00915.0000,E,5.0,90.0,311224,,,A") +
         "\r\n" + std::string(200, 'x') + "\n" +
         NmeaSentence("GNGGA,000000.00,4530.0060,N,00915.0060,E,2,08,0.9,101.0,M,47.0,M,,") + "\n" +
         NmeaSentence("GNRMC,000000.00,A,4530.0060,N,00915.0060,E,6.0,90.0,010125,,,D") + "\n" +
         bad + "\n" + NmeaSentence("GPGGA,000003.00,4530.0120,N,00915.0120,E,1,08,0.9,,,47.0,M,,") +
         "\n";
}

TEST(NmeaFileTest, ReplayedAtThePaceOfItsTimestamps) {
  VirtualClock clock;
  SetClock(&clock);
  std::istringstream in(Log());
  NmeaFileReceiver receiver(ReadNmeaTimeline(in));
  constexpr double a = 45.5, b = 45.5001, c = 45.5002;
  const struct {
    std::int64_t at;  // milliseconds since the file was opened
    DWORD maximumAge;
    int quality;
    double latitude;  // kept from the last fix when there is none
    float altitude, speedKnots;
  } polls[] = {
      {0, 4000, 1, a, 100.5f, 5.0f},    {999, 4000, 1, a, 100.5f, 5.0f},
      {1000, 4000, 2, b, 101.0f, 6.0f}, {2500, 1000, 0, b, 101.0f, 0},
      {3999, 4000, 2, b, 101.0f, 6.0f}, {4000, 4000, 1, c, 0, 0},
      {6999, 4000, 1, c, 0, 0},         {7000, 4000, 0, c, 0, 0},  // the end: one interval later
      {60000, 4000, 0, c, 0, 0},
  };
  for (const auto& p : polls) {
    SCOPED_TRACE(p.at);
    clock.Advance(p.at - clock.SteadyMilliseconds());
    const GPS_POSITION record = Poll(receiver, p.maximumAge);
    EXPECT_EQ(record.FixQuality, p.quality);
    EXPECT_NEAR(record.dblLatitude, p.latitude, 1e-12);
    EXPECT_EQ(record.flAltitudeWRTSeaLevel, p.altitude);
    EXPECT_EQ(record.flSpeed, p.speedKnots);
  }
  SetClock(nullptr);
}

// Two runs pieced together, the second earlier in the day: it follows the first.
TEST(NmeaFileTest, TimeGoingBackCarriesOn) {
  const auto gga = [](const char* time, const char* latitude) {
    return NmeaSentence(std::string("GPGGA,") + time + "," + latitude +
                        ",N,00915.0000,E,1,08,0.9,1.0,M,,M,,") +
           "\n";
  };
  std::istringstream in(gga("100000.00", "4530.0000") + gga("100001.00", "4530.0060") +
                        gga("080000.00", "4530.0120") + gga("080002.00", "4530.0180"));
  const std::vector<NmeaTimedReport> timeline = ReadNmeaTimeline(in);
  const std::int64_t offsets[] = {0, 1000, 2000, 4000, 6000};
  ASSERT_EQ(timeline.size(), std::size(offsets));
  for (std::size_t i = 0; i < timeline.size(); ++i) EXPECT_EQ(timeline[i].offset, offsets[i]) << i;
  EXPECT_NEAR(timeline[2].report.latitude, 45.5002, 1e-12);
}

// `length` bytes of one line, made as they are read, then the tail: a line of any length
// without holding it here.
class LongLine : public std::streambuf {
 public:
  LongLine(std::size_t length, std::string tail) : left_(length), tail_(std::move(tail)) {
    block_.fill('x');
  }

 protected:
  int_type underflow() override {
    if (left_ > 0) {
      const std::size_t n = std::min(left_, block_.size());
      left_ -= n;
      setg(block_.data(), block_.data(), block_.data() + n);
    } else if (!tailGiven_) {
      tailGiven_ = true;
      setg(tail_.data(), tail_.data(), tail_.data() + tail_.size());
    } else {
      return traits_type::eof();
    }
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::size_t left_;
  std::string tail_;
  bool tailGiven_ = false;
  std::array<char, 65536> block_;
};

std::size_t VirtualMemory() {
  std::ifstream status("/proc/self/status");
  std::string key;
  std::size_t kilobytes = 0;
  while (status >> key) {
    if (key == "VmSize:" && status >> kilobytes) return kilobytes * 1024;
  }
  return 0;
}

// A line of 256 MiB read with 32 MiB to spare: only what a sentence can be is ever held. The
// reading runs in a child with a limit on its address space, which the sanitizers' shadow
// memory would not fit.
TEST(NmeaFileTest, AnOverlongLineIsSkippedWithoutBeingHeld) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "address-space limits and sanitizers do not mix";
#endif
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{VirtualMemory() + (32u << 20), RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(2);
    LongLine source(
        256u << 20,
        "\n" + NmeaSentence("GPGGA,120000.00,4530.0000,N,00915.0000,E,1,08,0.9,1.0,M,,M,,") + "\n" +
            std::string(2000, 'y'));  // a last line without line feed, overlong too
    std::istream in(&source);
    const std::vector<NmeaTimedReport> timeline = ReadNmeaTimeline(in);
    _exit(timeline.size() == 2 && timeline[0].report.quality == GPS_FIX_QUALITY_GPS ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Lines up to a kilobyte are taken to the parser, longer ones skipped; the last line counts
// without its line feed.
TEST(NmeaFileTest, LinesUpToAKilobyteAndALastLineWithoutLineFeed) {
  const std::string sentence =
      NmeaSentence("GPGGA,120000.00,4530.0000,N,00915.0000,E,1,08,0.9,1.0,M,,M,,");
  std::istringstream in(std::string(1024, ' ') + "\n" + std::string(1025, ' ') + sentence + "\n" +
                        sentence);
  const std::vector<NmeaTimedReport> timeline = ReadNmeaTimeline(in);
  ASSERT_EQ(timeline.size(), 2u) << "the sentence of the last line and the end";
  EXPECT_EQ(timeline[0].report.quality, GPS_FIX_QUALITY_GPS);
}

TEST(NmeaFileTest, NothingToReadGivesNoReceiver) {
  TempDir dir;
  EXPECT_EQ(OpenNmeaReceiver(dir.File("missing.nmea")), nullptr);
  EXPECT_EQ(OpenNmeaReceiver(dir.path()), nullptr);
  WriteFile(dir.File("empty.nmea"), "");
  auto empty = OpenNmeaReceiver(dir.File("empty.nmea"));
  ASSERT_NE(empty, nullptr) << "an empty file opens, and has no fix";
  EXPECT_EQ(Poll(*empty).FixQuality, GPS_FIX_QUALITY_UNKNOWN);
}

// A pseudo-terminal stands in for a serial receiver.
class NmeaDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    char name[128];
    ASSERT_EQ(ptsname_r(master, name, sizeof name), 0);
    receiver = OpenNmeaReceiver(name);
    device = dynamic_cast<NmeaDeviceReceiver*>(receiver.get());
    ASSERT_NE(device, nullptr);
  }
  void TearDown() override {
    receiver.reset();
    if (master >= 0) close(master);
  }
  void Send(const std::string& text) {
    ASSERT_EQ(write(master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }

  int master = -1;
  std::shared_ptr<GpsReceiver> receiver;
  NmeaDeviceReceiver* device = nullptr;
};

TEST_F(NmeaDeviceTest, ReadLive) {
  EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_UNKNOWN) << "nothing read yet";
  Send(std::string(300, '$') + "\r\n" + NmeaSentence("GPGGA,,,,,,0,00,99.99,,,,,,") + "\r\n");
  ASSERT_TRUE(device->Reports().WaitFor([](auto& p) { return p.reports == 1; }, seconds(10)));
  EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_UNKNOWN) << "searching";

  Send(NmeaSentence("GPGGA,120000.00,4530.0000,S,00915.0000,W,1,08,0.9,-5.7,M,47.0,M,,") + "\r\n" +
       NmeaSentence("GPRMC,120000.00,A,4530.0000,S,00915.0000,W,10.0,90.0,170524,,,A") + "\r\n");
  ASSERT_TRUE(device->Reports().WaitFor([](auto& p) { return p.reports == 3; }, seconds(10)));
  const GPS_POSITION fix = Poll(*receiver);
  EXPECT_EQ(fix.FixQuality, GPS_FIX_QUALITY_GPS);
  EXPECT_EQ(fix.dblLatitude, -45.5);
  EXPECT_EQ(fix.dblLongitude, -9.25);
  EXPECT_EQ(fix.flAltitudeWRTSeaLevel, -5.7f);
  EXPECT_EQ(fix.flSpeed, 10.0f);
}

TEST_F(NmeaDeviceTest, UnpluggedGivesNoFix) {
  Send(NmeaSentence("GPRMC,120000.00,A,4530.0000,N,00915.0000,E,10.0,90.0,170524,,,A") + "\n");
  ASSERT_TRUE(device->Reports().WaitFor([](auto& p) { return p.reports == 1; }, seconds(10)));
  EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_GPS);
  close(master);
  master = -1;
  ASSERT_TRUE(device->Reports().WaitFor([](auto& p) { return !p.connected; }, seconds(10)));
  EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_UNKNOWN);
}

// Input that holds no sentence is read in bursts: after 64 KiB of it the reader pauses, on the
// kernel clock, so that /dev/zero or a binary stream cannot keep a core busy; the pause ends at
// its deadline, or at once when the device is closed.
TEST(NmeaNoSentenceTest, InputWithoutSentencesIsReadAfterAPause) {
  for (const bool closeInThePause : {false, true}) {
    SCOPED_TRACE(closeInThePause ? "closed in the pause" : "pause to its end");
    TempDir dir;
    const std::string fifo = dir.File("receiver");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    VirtualClock clock;
    clock.HoldWaits(true);
    SetClock(&clock);
    std::shared_ptr<GpsReceiver> receiver = OpenNmeaReceiver(fifo);
    auto* device = dynamic_cast<NmeaDeviceReceiver*>(receiver.get());
    ASSERT_NE(device, nullptr);
    const UniqueFd writer(open(fifo.c_str(), O_WRONLY | O_CLOEXEC));
    ASSERT_TRUE(writer);
    const std::string zeros(64 * 1024, '\0');
    ASSERT_EQ(write(writer.get(), zeros.data(), zeros.size()), static_cast<ssize_t>(zeros.size()));
    ASSERT_TRUE(clock.WaitForWaiters(1, seconds(20))) << "the reader pauses";
    if (closeInThePause) {
      receiver.reset();  // joins the reader: the pause ends at once
      SetClock(nullptr);
      continue;
    }
    // The line feed ends the line of zeros, which is skipped.
    const std::string fix =
        "\n" + NmeaSentence("GPGGA,120000.00,4530.0000,N,00915.0000,E,1,08,0.9,1.0,M,,M,,") + "\n";
    ASSERT_EQ(write(writer.get(), fix.data(), fix.size()), static_cast<ssize_t>(fix.size()));
    clock.Advance(NmeaDeviceReceiver::kNoSentencePauseMs);
    ASSERT_TRUE(device->Reports().WaitFor([](auto& p) { return p.reports == 1; }, seconds(20)));
    EXPECT_EQ(Poll(*receiver).FixQuality, GPS_FIX_QUALITY_GPS);
    receiver.reset();
    SetClock(nullptr);
  }
}

}  // namespace
