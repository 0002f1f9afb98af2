// A logging run of the real main dialog and worker with positions from GeoClue (a stand-in
// on a private system bus): the log holds exactly the fixes sent, and none of the poor ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <optional>
#include <thread>

#include "platform/gps/geoclue_receiver.h"
#include "support/geoclue_standin.h"
#include "support/main_dialog_fixture.h"
#include "support/private_bus.h"
#include "support/scoped_env.h"

namespace {

// Hands the worker's polls to the GeoClue receiver, calling a hook first.
class HookedReceiver : public GpsReceiver {
 public:
  HookedReceiver(std::shared_ptr<GeoclueReceiver> inner, std::function<void(int)> hook)
      : inner_(std::move(inner)), hook_(std::move(hook)) {}
  DWORD GetPosition(GPS_POSITION& position, DWORD maximumAge) override {
    hook_(polls_++);
    return inner_->GetPosition(position, maximumAge);
  }
  void Close() override { inner_->Close(); }

 private:
  std::shared_ptr<GeoclueReceiver> inner_;
  std::function<void(int)> hook_;
  int polls_ = 0;  // the worker's thread alone polls
};

GeoclueLocation At(double latitude, double longitude, double accuracy, double altitude,
                   double speed) {
  GeoclueLocation l;
  l.latitude = latitude, l.longitude = longitude, l.accuracy = accuracy;
  l.altitude = altitude, l.speed = speed;
  return l;
}

class GeoclueRunTest : public MainDialogFixture {
 protected:
  // A logging run whose poll n is answered after GeoClue has sent sent[n] (nothing, where
  // that is empty), stopped after the last.
  void LogRun(const std::vector<std::optional<GeoclueLocation>>& sent) {
    std::shared_ptr<GeoclueReceiver> geoclue;
    Signal reached;
    SetReceiverOverride([&]() -> std::shared_ptr<GpsReceiver> {
      std::string why;
      geoclue = GeoclueReceiver::Open(&why);
      if (!geoclue) return nullptr;
      geoclue->Reports().WaitFor([](const LatestReport::Progress& p) { return p.connected; },
                                 std::chrono::seconds(10));
      return std::make_shared<HookedReceiver>(geoclue, [&](int poll) {
        const auto at = static_cast<std::size_t>(poll);
        if (at < sent.size() && sent[at]) {
          const std::uint64_t before = geoclue->Reports().Current().reports;
          standIn->Send(*sent[at]);
          geoclue->Reports().WaitFor(
              [&](const LatestReport::Progress& p) { return p.reports > before; },
              std::chrono::seconds(10));
        }
        if (at != sent.size() - 1) return;
        reached.Set();
        WaitForStopRequest();
      });
    });
    WithMainDialog([&](HWND d) {
      ClickButton(d, IDC_LOG);
      ASSERT_TRUE(ClickButton(d, IDC_START));
      ASSERT_TRUE(reached.Wait());
      ASSERT_TRUE(ClickButton(d, IDC_STOP));
    });
  }

  // The receiver for the runs: GeoClue, through the stand-in that answers so.
  void UseGeoclue(GeoclueStandIn::Answer answer) {
    standIn.reset();  // the one before, which holds the name
    standIn = std::make_unique<GeoclueStandIn>(bus.address(), answer);
    SetReceiverOverride([]() -> std::shared_ptr<GpsReceiver> {
      std::string why;
      return GeoclueReceiver::Open(&why);
    });
  }

  PrivateBus bus;
  ScopedEnv address{"DBUS_SYSTEM_BUS_ADDRESS", bus.address()};
  std::unique_ptr<GeoclueStandIn> standIn = std::make_unique<GeoclueStandIn>(bus.address());
};

TEST_F(GeoclueRunTest, LogHoldsTheFixesSentAndNotThePoorOnes) {
  LogRun({
      At(45.4642, 9.19, 6, 122.4, 1.5),      // a fix
      At(45.4700, 9.2000, 1500, 0, -1),      // Wi-Fi: no fix
      At(45.4643, 9.1902, 9, -DBL_MAX, -1),  // a fix without altitude or speed
      At(45.4644, 9.1904, 100, 123.9, 1.2),  // just accurate enough
      At(45.4645, 9.1906, 100.5, 124, 1.2),  // just not
  });
  EXPECT_EQ(Log(),
            "05/03/2009 14.07.09 Start of Log\n"
            "05/03/2009 14.07.09 45.464200 9.190000 122\n"
            "05/03/2009 14.07.11 45.464300 9.190200 0\n"
            "05/03/2009 14.07.12 45.464400 9.190400 123\n");
  EXPECT_TRUE(standIn->WaitFor([](const GeoclueStandIn::Seen& s) { return s.deletes == 1; }))
      << "Stop dropped the client";
}

// Polls that find no new location (GeoClue withholds a degraded GNSS's) log nothing, and a
// place confirmed again (standing still) is logged again.
TEST_F(GeoclueRunTest, LogHoldsEachLocationOnceAndNothingBetween) {
  LogRun({
      At(45.4642, 9.19, 6, 122.4, 1.5),  // a fix
      std::nullopt,                      // nothing new: the GNSS degraded
      std::nullopt,                      //
      At(45.4642, 9.19, 6, 122.4, 0),    // the same place again: standing still
      At(45.4700, 9.2000, 1500, 0, -1),  // Wi-Fi: no fix
      At(45.4643, 9.1902, 9, 123.0, 1),  // a fix
  });
  EXPECT_EQ(Log(),
            "05/03/2009 14.07.09 Start of Log\n"
            "05/03/2009 14.07.09 45.464200 9.190000 122\n"
            "05/03/2009 14.07.12 45.464200 9.190000 122\n"
            "05/03/2009 14.07.14 45.464300 9.190200 123\n");
}

// While the shell asks the user (GeoClue holds Start unanswered), Start has returned and the
// run waits for its first fix; Quit then ends the program at once and drops the client.
TEST_F(GeoclueRunTest, StartReturnsWhileGeoclueAsksAndQuitEndsTheRun) {
  UseGeoclue(GeoclueStandIn::Answer::Ask);
  WithMainDialog([&](HWND d) {
    ASSERT_TRUE(ClickButton(d, IDC_START));
    EXPECT_FALSE(Enabled(d, IDC_START));
    EXPECT_TRUE(Enabled(d, IDC_STOP));
    EXPECT_TRUE(state.workerThread.joinable());
    EXPECT_TRUE(standIn->WaitFor([](const GeoclueStandIn::Seen& s) { return s.starts == 1; }));
    EXPECT_EQ(standIn->Current().stops, 0) << "Start is still unanswered";
  });  // and Quit
  EXPECT_FALSE(state.workerThread.joinable());
  EXPECT_EQ(state.gpsDevice, nullptr);
  EXPECT_TRUE(standIn->WaitFor(
      [](const GeoclueStandIn::Seen& s) { return s.stops == 1 && s.deletes == 1; }));
}

// A refusal that comes once the run is on ends it as a refusal at Start does: "Errore GPS!",
// Start back, and the reason with what to do, on standard error and in a box.
TEST_F(GeoclueRunTest, RefusalAfterStartEndsTheRunWithErroreGps) {
  UseGeoclue(GeoclueStandIn::Answer::Refuse);
  ::testing::internal::CaptureStderr();
  WithMainDialog([&](HWND d) {
    ASSERT_TRUE(ClickButton(d, IDC_START));
    // The worker ends the run and posts the refusal, which a message loop would deliver.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Text(d, IDC_STATUS) != u"Errore GPS!" && std::chrono::steady_clock::now() < limit) {
      DispatchPostedMessages();
      std::this_thread::yield();
    }
    EXPECT_EQ(Text(d, IDC_STATUS), u"Errore GPS!");
    EXPECT_TRUE(Enabled(d, IDC_START));
    EXPECT_FALSE(Enabled(d, IDC_STOP));
    EXPECT_TRUE(Enabled(d, IDC_LOG));
    EXPECT_FALSE(state.workerThread.joinable());
    EXPECT_EQ(state.gpsDevice, nullptr);
  });
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.rfind("lodrin: GeoClue refused the location", 0), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  // The window says it too, as for a refusal at the open.
  const auto boxes = MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Errore GPS!");
  EXPECT_EQ(boxes[0].text.rfind(u"The GPS cannot be opened: GeoClue refused the location", 0), 0u);
  EXPECT_NE(boxes[0].text.find(u"allow Lodrin in the system's location or privacy settings"),
            std::u16string::npos);
}

}  // namespace
