#include "core/fix_stretches.h"

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A stretch is a few hundred KB: big enough that handing it over costs nothing beside its
// work, small enough that the few in flight stay in the caches.
constexpr std::size_t kStretchGroups = 4096;
constexpr std::size_t kStretchText = 192 * 1024;
// Beside the reader, whose own pace is a few times a worker's, three workers keep up.
constexpr unsigned kMostWorkers = 3;
// While groups of earlier tracks are passed over, the stop flag is looked at this often.
constexpr int kSkipsBetweenLooks = 1 << 14;

// A stretch of the log's groups, their words copied out of the reader's buffers.
class Stretch {
 public:
  Stretch() : text_(kStretchText + 5 * (kMaxWordBytes + 1)) {
    groups_.reserve(kStretchGroups);
    worked_.reserve(kStretchGroups);
  }

  void Clear() {
    used_ = 0;
    groups_.clear();
  }
  bool Empty() const { return groups_.empty(); }
  bool Full() const { return groups_.size() >= kStretchGroups || used_ >= kStretchText; }

  // The words go in one after another, a byte between them, as a well-formed line holds them.
  void Take(const LogGroup& g) {
    Group& kept = groups_.emplace_back();
    kept.at = static_cast<std::uint32_t>(used_);
    kept.track = g.track;
    kept.isStart = g.isStart;
    for (int w = 0; w < 5; ++w) kept.length[w] = static_cast<std::uint16_t>(g.words[w].size());
    if (!g.line.empty()) {
      Keep(g.line);
      return;
    }
    for (int w = 0; w < 5; ++w) {
      Keep(g.words[w]);
      text_[used_++] = ' ';
      if (g.IsCut(w)) kept.cut |= 1u << w;
    }
  }

  // Reads the fixes' numbers and the steps between the positions of each track's stretch.
  void Work(StepDistances& steps) {
    worked_.resize(groups_.size());
    bool havePosition = false;
    double latitude = 0, longitude = 0;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
      const Group& g = groups_[i];
      if (g.isStart) {
        havePosition = false;
        continue;
      }
      std::string_view words[5];
      Words(g, words);
      const FixReading r = ReadFix(words, g.cut);
      Worked& fix = worked_[i];
      fix.hasPosition = r.hasPosition;
      fix.latitude = r.latitude;
      fix.longitude = r.longitude;
      fix.hasAltitude = r.altitude.has_value();
      fix.altitude = r.altitude.value_or(0);
      fix.secondOfDay = r.altitude ? SecondOfDay(r.time) : -1;
      fix.stepKnown = false;
      if (!r.hasPosition) continue;
      if (havePosition) {
        fix.stepKnown = true;
        fix.stepMetres = steps.Between(latitude, longitude, r.latitude, r.longitude);
      }
      havePosition = true;
      latitude = r.latitude;
      longitude = r.longitude;
    }
  }

  void Hand(FixVisitor& visitor) const {
    WorkedFix fix;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
      const Group& g = groups_[i];
      const char* const date = text_.data() + g.at;
      const char* const time = date + g.length[0] + 1;
      if (g.isStart) {
        visitor.Start(g.track, {date, g.length[0]}, {time, g.length[1]});
        continue;
      }
      const Worked& w = worked_[i];
      fix.reading.date = {date, g.length[0]};
      fix.reading.time = {time, g.length[1]};
      fix.reading.hasPosition = w.hasPosition;
      fix.reading.latitude = w.latitude;
      fix.reading.longitude = w.longitude;
      fix.reading.altitude.reset();
      if (w.hasAltitude) fix.reading.altitude = w.altitude;
      fix.secondOfDay = w.secondOfDay;
      fix.stepKnown = w.stepKnown;
      fix.stepMetres = w.stepMetres;
      visitor.Fix(g.track, fix);
    }
  }

 private:
  // Small, as every group crosses from the reader's core to a worker's.
  struct Group {
    std::uint32_t at = 0;  // of the first word in text_
    std::uint16_t length[5] = {};
    std::uint8_t cut = 0;  // bit w: word w is cut
    bool isStart = false;
    int track = -1;
  };
  // A fix's numbers, as they cross back.
  struct Worked {
    double latitude = 0, longitude = 0, altitude = 0, stepMetres = 0;
    int secondOfDay = -1;
    bool hasPosition = false, hasAltitude = false, stepKnown = false;
  };

  void Keep(std::string_view bytes) {
    std::memcpy(text_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void Words(const Group& g, std::string_view (&words)[5]) const {
    const char* at = text_.data() + g.at;
    for (int w = 0; w < 5; ++w) {
      words[w] = {at, g.length[w]};
      at += g.length[w] + 1;
    }
  }

  // Room for a full stretch and one more group of the longest words.
  std::vector<char> text_;
  std::size_t used_ = 0;
  std::vector<Group> groups_;
  std::vector<Worked> worked_;  // by group; a start's is unused
};

// The workers and the stretches handed to them. Every change of a stretch's state is made
// under the one lock, which orders a worker's writes before the reader's use of them.
class StretchWorkers {
 public:
  explicit StretchWorkers(unsigned count) {
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { Serve(); });
  }
  StretchWorkers(const StretchWorkers&) = delete;
  StretchWorkers& operator=(const StretchWorkers&) = delete;
  ~StretchWorkers() {
    {
      const std::lock_guard lock(mutex_);
      ending_ = true;
      waiting_.clear();  // a reading that stopped wants no more work done
    }
    queued_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Give(Stretch* stretch) {
    {
      const std::lock_guard lock(mutex_);
      waiting_.push_back(stretch);
    }
    queued_.notify_one();
  }
  void AwaitWorked(const Stretch* stretch) {
    std::unique_lock lock(mutex_);
    worked_.wait(lock,
                 [&] { return std::find(done_.begin(), done_.end(), stretch) != done_.end(); });
    done_.erase(std::find(done_.begin(), done_.end(), stretch));
  }

 private:
  void Serve() {
    auto steps = std::make_unique<StepDistances>();
    std::unique_lock lock(mutex_);
    for (;;) {
      queued_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
      if (ending_) return;
      Stretch* stretch = waiting_.front();
      waiting_.erase(waiting_.begin());
      lock.unlock();
      stretch->Work(*steps);
      lock.lock();
      done_.push_back(stretch);
      worked_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable queued_, worked_;
  std::vector<Stretch*> waiting_, done_;  // a few at most
  bool ending_ = false;
  std::vector<std::thread> threads_;
};

unsigned WorkerCount() {
  const unsigned cores = std::thread::hardware_concurrency();
  return std::min(kMostWorkers, cores > 1 ? cores - 1 : 0);
}

bool Stopped(const std::atomic<bool>* stop) {
  return stop && stop->load(std::memory_order_relaxed);
}

}  // namespace

FixReadEnd ReadFixes(LogGroupReader& log, FixVisitor& visitor, int first, int last,
                     const std::atomic<bool>* stop) {
  if (!log.IsOpen()) return FixReadEnd::Failed;
  const unsigned workerCount = WorkerCount();
  // The stretches in flight, a ring in log order: the oldest is handed on first. The
  // workers are declared after them, so they end before the stretches go.
  std::vector<std::unique_ptr<Stretch>> ring(workerCount + 2);
  std::size_t oldest = 0, inFlight = 0;
  std::unique_ptr<StretchWorkers> workers;
  std::unique_ptr<StepDistances> ownSteps;
  bool readEnded = false;
  int skipped = 0;
  LogGroup group;
  // Fills a stretch from the log; false once the log, or the tracks asked for, ended.
  const auto fill = [&](Stretch& s) {
    while (!s.Full()) {
      if (!log.Next(group)) return false;
      if (group.track < first) {
        if (++skipped == kSkipsBetweenLooks) {
          skipped = 0;
          if (Stopped(stop)) return false;
        }
        continue;
      }
      if (group.track > last) return false;
      s.Take(group);
    }
    return true;
  };
  for (;;) {
    if (Stopped(stop)) return FixReadEnd::Stopped;
    if (!readEnded && inFlight < ring.size()) {
      std::unique_ptr<Stretch>& slot = ring[(oldest + inFlight) % ring.size()];
      if (!slot) slot = std::make_unique<Stretch>();
      slot->Clear();
      readEnded = !fill(*slot);
      if (slot->Empty()) continue;
      ++inFlight;
      // Workers only for a log of more than one stretch.
      if (!workers && !readEnded && workerCount > 0) {
        workers = std::make_unique<StretchWorkers>(workerCount);
      }
      if (workers) {
        workers->Give(slot.get());
      } else {
        if (!ownSteps) ownSteps = std::make_unique<StepDistances>();
        slot->Work(*ownSteps);
      }
      continue;
    }
    if (inFlight == 0) break;
    const Stretch& s = *ring[oldest];
    if (workers) workers->AwaitWorked(&s);
    s.Hand(visitor);
    oldest = (oldest + 1) % ring.size();
    --inFlight;
  }
  if (Stopped(stop)) return FixReadEnd::Stopped;
  return log.Failed() ? FixReadEnd::Failed : FixReadEnd::Ended;
}
