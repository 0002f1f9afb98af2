/*
 * Answers each poll with the next queued reply, or with a standing one when the queue is empty.
 * One mutex guards the queue, the hook, the poll count and the event, so a test can fill and
 * inspect the receiver while another thread polls it. Queuing a reply does not set the report
 * event; SignalReport does that separately.
 */
#include "platform/gps/scripted_receiver.h"

GPS_POSITION ScriptedReceiver::Record(double latitude, double longitude, float altitude,
                                      float speedKnots, int fixQuality) {
  GPS_POSITION p{};
  p.dblLatitude = latitude;
  p.dblLongitude = longitude;
  p.flAltitudeWRTSeaLevel = altitude;
  p.flSpeed = speedKnots;
  p.FixQuality = static_cast<GPS_FIX_QUALITY>(fixQuality);
  return p;
}

void ScriptedReceiver::Push(const GPS_POSITION& record, DWORD result) {
  std::lock_guard lock(lock_);
  replies_.push_back({result, record});
}

void ScriptedReceiver::PushFix(double latitude, double longitude, float altitude,
                               float speedKnots) {
  Push(Record(latitude, longitude, altitude, speedKnots));
}

void ScriptedReceiver::PushNoFix() { Push(GPS_POSITION{}); }

void ScriptedReceiver::PushError(DWORD result) { Push(GPS_POSITION{}, result); }

void ScriptedReceiver::WhenEmpty(const Reply& reply) {
  std::lock_guard lock(lock_);
  whenEmpty_ = reply;
}

void ScriptedReceiver::OnPoll(std::function<void(int)> hook) {
  std::lock_guard lock(lock_);
  onPoll_ = std::move(hook);
}

DWORD ScriptedReceiver::GetPosition(GPS_POSITION& position, DWORD maximumAge) {
  std::function<void(int)> hook;
  int poll;
  {
    std::lock_guard lock(lock_);
    hook = onPoll_;
    poll = polls_;
  }
  // Runs without the lock, so the hook may call Push itself, and this poll can then take that
  // reply.
  if (hook) hook(poll);
  Reply reply;
  {
    std::lock_guard lock(lock_);
    if (replies_.empty()) {
      reply = whenEmpty_;
    } else {
      reply = replies_.front();
      replies_.pop_front();
    }
    // Counted before the caller's record is filled, so a waiter in WaitForPolls may wake before
    // this poll has returned.
    ++polls_;
    lastMaximumAge_ = maximumAge;
  }
  if (reply.result == ERROR_SUCCESS) {
    const DWORD version = position.dwVersion, size = position.dwSize;
    position = reply.record;
    position.dwVersion = version, position.dwSize = size;
  }
  answered_.notify_all();
  return reply.result;
}

void ScriptedReceiver::SignalReports(Event* newReport) {
  std::lock_guard lock(lock_);
  newReport_ = newReport;
}

void ScriptedReceiver::SignalReport() {
  std::lock_guard lock(lock_);
  // Set under the lock, so that once SignalReports has swapped the event, the old one is no longer
  // touched.
  if (newReport_ != nullptr) newReport_->Set();
}

int ScriptedReceiver::Polls() const {
  std::lock_guard lock(lock_);
  return polls_;
}

DWORD ScriptedReceiver::LastMaximumAge() const {
  std::lock_guard lock(lock_);
  return lastMaximumAge_;
}

bool ScriptedReceiver::WaitForPolls(int n, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(lock_);
  // The count runs from construction, so polls made before this call count too.
  return answered_.wait_for(lock, timeout, [&] { return polls_ >= n; });
}
