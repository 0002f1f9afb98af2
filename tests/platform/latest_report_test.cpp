// The wait of a receiver's first poll for the first report: bounded, ended by a report or by
// closing the source, and no wait at all once a report has come.
#include "platform/gps/latest_report.h"

#include <gtest/gtest.h>

#include <future>

namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::seconds;
using Progress = LatestReport::Progress;

FixReport AFix() {
  FixReport report;
  report.quality = GPS_FIX_QUALITY_GPS;
  report.latitude = 45.5;
  return report;
}

bool WaitForWaitingPoll(const LatestReport& latest) {
  return latest.WaitFor([](const Progress& p) { return p.pollsWaiting == 1; }, seconds(20));
}

TEST(LatestReportTest, ReportThatCameBeforeEndsNoWait) {
  LatestReport latest;
  latest.Publish(AFix(), 0);
  EXPECT_TRUE(latest.WaitForFirstReport(hours(1)));
}

TEST(LatestReportTest, ReportEndsTheWait) {
  LatestReport latest;
  auto waiting =
      std::async(std::launch::async, [&] { return latest.WaitForFirstReport(hours(1)); });
  ASSERT_TRUE(WaitForWaitingPoll(latest));
  latest.Publish(AFix(), 0);
  ASSERT_EQ(waiting.wait_for(seconds(20)), std::future_status::ready);
  EXPECT_TRUE(waiting.get());
  EXPECT_EQ(latest.Current().pollsWaiting, 0);
}

TEST(LatestReportTest, EndWaitsEndsTheWaitAndLaterOnes) {
  LatestReport latest;
  auto waiting =
      std::async(std::launch::async, [&] { return latest.WaitForFirstReport(hours(1)); });
  ASSERT_TRUE(WaitForWaitingPoll(latest));
  latest.EndWaits();
  ASSERT_EQ(waiting.wait_for(seconds(20)), std::future_status::ready);
  EXPECT_FALSE(waiting.get());
  EXPECT_FALSE(latest.WaitForFirstReport(hours(1)));
}

TEST(LatestReportTest, WaitWithoutReportEndsAfterItsBound) {
  LatestReport latest;
  latest.SetConnected(true);  // connected, but nothing reported
  EXPECT_FALSE(latest.WaitForFirstReport(milliseconds(20)));
  EXPECT_EQ(latest.Current().pollsWaiting, 0);
}

// Every report published sets the event given, until it is taken back.
TEST(LatestReportTest, EachReportSetsTheEventGiven) {
  LatestReport latest;
  Event newReport;
  latest.Publish(AFix(), 0);
  EXPECT_FALSE(newReport.IsSet()) << "no event given yet";
  latest.SignalTo(&newReport);
  latest.SetConnected(true);
  latest.CountRead();
  EXPECT_FALSE(newReport.IsSet()) << "no report";
  for (int i = 0; i < 2; ++i) {
    latest.Publish(AFix(), 0);
    EXPECT_TRUE(newReport.IsSet());
    newReport.Reset();
  }
  latest.SignalTo(nullptr);
  latest.Publish(AFix(), 0);
  EXPECT_FALSE(newReport.IsSet());
}

}  // namespace
