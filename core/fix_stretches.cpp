#include "core/fix_stretches.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/byte_bits.h"
#include "platform/files.h"

namespace {

// A stretch is a few hundred KB: big enough that handing it over costs nothing beside its
// work, small enough that the few in flight stay in the caches.
constexpr std::size_t kStretchGroups = 4096;
constexpr std::size_t kStretchText = 192 * 1024;
// A stretch read straight from a regular file: its whole lines.
constexpr std::size_t kRawBytes = 128 * 1024;
// Its last bytes, read by the reading thread to find where its whole lines end.
constexpr std::size_t kTailBytes = 4096;
// The most groups of a stretch: its shortest lines, "a b c d e", are ten bytes.
constexpr std::size_t kMostGroups = std::max(kStretchGroups, kRawBytes / 10 + 1);
// The reading thread adds up about four times as fast as a worker works out: four keep up.
constexpr unsigned kMostWorkers = 4;
// While groups of earlier tracks are passed over, the stop flag is looked at this often.
constexpr int kSkipsBetweenLooks = 1 << 14;

// A stretch of the log: groups whose words are copied out of the reader's buffers, or whole
// lines read straight from the file, whose groups a worker finds.
class Stretch {
 public:
  bool byWorker = false;  // given to the workers, rather than worked by the reading thread

  // All its memory at once, on the reading thread: a worker allocates nothing.
  Stretch() : text_(std::max(kStretchText + 5 * (kMaxWordBytes + 1), kRawBytes + kByteBitsWindow)) {
    groups_.reserve(kMostGroups);
    worked_.reserve(kMostGroups);
  }

  void Clear() {
    used_ = 0;
    groups_.clear();
    raw_ = false;
    clean_ = true;
    laterFd_ = -1;
  }
  bool Empty() const { return groups_.empty() && !raw_; }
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

  // The whole lines of the file from offset on, as many as fit: the bytes taken, 0 at the end
  // of the file, -1 on a failed read (errno set). A stretch whose lines are not all the
  // common well-formed kind is left to the reader (Clean() false once worked).
  long Load(int fd, std::int64_t offset) {
    raw_ = true;
    offset_ = offset;
    const long n = ReadAt(fd, text_.data(), kRawBytes, offset);
    if (n <= 0) return n;
    const void* lineFeed = memrchr(text_.data(), '\n', static_cast<std::size_t>(n));
    // A line longer than the stretch, or a last one without its line feed: the reader's.
    used_ = lineFeed
                ? static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text_.data()) + 1
                : static_cast<std::size_t>(n);
    if (!lineFeed) clean_ = false;
    return static_cast<long>(used_);
  }
  // The same, but only the stretch's last bytes are read here, to find its last line feed:
  // the rest is read by whoever works it, off the reading thread. Where that line feed does
  // not lie in them (near the end of the file, or very long lines), all is read here.
  long LoadLater(int fd, std::int64_t offset) {
    char* const tail = text_.data() + kRawBytes - kTailBytes;
    if (ReadAt(fd, tail, kTailBytes, offset + static_cast<std::int64_t>(kRawBytes - kTailBytes)) ==
        static_cast<long>(kTailBytes)) {
      if (const void* lineFeed = memrchr(tail, '\n', kTailBytes)) {
        raw_ = true;
        offset_ = offset;
        laterFd_ = fd;
        used_ = static_cast<std::size_t>(static_cast<const char*>(lineFeed) - text_.data()) + 1;
        return static_cast<long>(used_);
      }
    }
    return Load(fd, offset);
  }
  bool Clean() const { return clean_; }
  std::int64_t Offset() const { return offset_; }

  // Reads the fixes' numbers and the steps between the positions of each track's stretch.
  void Work(StepDistances& steps) {
    if (laterFd_ >= 0) {
      // The bytes before the last ones; a file cut short meanwhile is left to the reader.
      const long want = static_cast<long>(kRawBytes - kTailBytes);
      if (ReadAt(laterFd_, text_.data(), kRawBytes - kTailBytes, offset_) != want) clean_ = false;
      laterFd_ = -1;
    }
    if (raw_ && !(clean_ && Split())) {
      clean_ = false;
      return;
    }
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

  // Hands the groups of the tracks first to last on; track is the track so far, which a
  // stretch read straight from the file counts on from. False once a group beyond last came.
  bool Hand(FixVisitor& visitor, int& track, int first, int last) const {
    WorkedFix fix;
    for (std::size_t i = 0; i < groups_.size(); ++i) {
      const Group& g = groups_[i];
      if (!raw_) {
        track = g.track;
      } else if (g.isStart) {
        ++track;
      }
      if (track < first) continue;
      if (track > last) return false;
      const char* const date = text_.data() + g.at;
      const char* const time = date + g.length[0] + 1;
      if (g.isStart) {
        visitor.Start(track, {date, g.length[0]}, {time, g.length[1]});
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
      visitor.Fix(track, fix);
    }
    return true;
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

  // The groups of the lines read, when every line is five words of bytes above the blank,
  // single blanks between them and a line feed after: what the reader makes of such lines.
  bool Split() {
    const char* const text = text_.data();
    for (std::size_t at = 0; at < used_;) {
      Group& g = groups_.emplace_back();
      g.at = static_cast<std::uint32_t>(at);
      // Within the fast reader's window, its own test; any other line byte by byte.
      const std::uint64_t low = LowByteBits(text + at);
      std::uint64_t rest = low;
      int ends[5];
      for (int& e : ends) {
        e = std::countr_zero(rest);
        rest &= rest - 1;
      }
      const std::uint64_t five = low ^ rest;
      if (static_cast<std::size_t>(ends[4]) < std::min(kByteBitsWindow, used_ - at) &&
          (five & (five << 1 | 1)) == 0 && text[at + ends[0]] == ' ' && text[at + ends[1]] == ' ' &&
          text[at + ends[2]] == ' ' && text[at + ends[3]] == ' ' && text[at + ends[4]] == '\n') {
        int from = 0;
        for (int w = 0; w < 5; ++w) {
          g.length[w] = static_cast<std::uint16_t>(ends[w] - from);
          from = ends[w] + 1;
        }
        at += static_cast<std::size_t>(from);
      } else {
        for (int w = 0; w < 5; ++w) {
          const std::size_t from = at;
          while (at<used_&& static_cast<unsigned char>(text[at])> ' ') ++at;
          if (at == from || at - from > kMaxWordBytes || at == used_ ||
              text[at] != (w < 4 ? ' ' : '\n')) {
            return false;
          }
          g.length[w] = static_cast<std::uint16_t>(at - from);
          ++at;
        }
      }
      g.isStart =
          std::string_view(text + g.at + g.length[0] + g.length[1] + 2, g.length[2]) == "Start";
    }
    return true;
  }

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
  // Read straight from the file at offset_, its groups found by a worker.
  bool raw_ = false;
  bool clean_ = true;
  std::int64_t offset_ = 0;
  int laterFd_ = -1;  // the file whose bytes before the last ones Work reads
};

// The workers and the stretches handed to them. Every change of a stretch's state is made
// under the one lock, which orders a worker's writes before the reader's use of them.
class StretchWorkers {
 public:
  // As many as can be started, up to count: a process short of room for threads' stacks
  // works with fewer, or none.
  explicit StretchWorkers(unsigned count) {
    for (unsigned i = 0; i < count; ++i) {
      // Made here: a worker's own allocation would give it an arena of its own.
      steps_.push_back(std::make_unique<StepDistances>());
      try {
        threads_.emplace_back([this, steps = steps_.back().get()] { Serve(*steps); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  std::size_t Count() const { return threads_.size(); }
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
  void Serve(StepDistances& steps) {
    std::unique_lock lock(mutex_);
    for (;;) {
      queued_.wait(lock, [this] { return ending_ || !waiting_.empty(); });
      if (ending_) return;
      Stretch* stretch = waiting_.front();
      waiting_.erase(waiting_.begin());
      lock.unlock();
      stretch->Work(steps);
      lock.lock();
      done_.push_back(stretch);
      worked_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable queued_, worked_;
  std::vector<Stretch*> waiting_, done_;  // a few at most
  bool ending_ = false;
  std::vector<std::unique_ptr<StepDistances>> steps_;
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
  unsigned workerCount = WorkerCount();
  // The stretches in flight, a ring in log order: the oldest is handed on first. The
  // workers are declared after them, so they end before the stretches go.
  std::vector<std::unique_ptr<Stretch>> ring(workerCount + 2);
  std::size_t oldest = 0, inFlight = 0;
  // The file read straight into the stretches: declared before the workers, which read it
  // too, so that it stays open until they have ended.
  UniqueFd file;
  std::unique_ptr<StretchWorkers> workers;
  std::unique_ptr<StepDistances> ownSteps;
  int readError = 0;
  bool readEnded = false;
  int track = -1;  // of the groups handed on so far
  int skipped = 0;
  // Skips, on the reader, the groups of the tracks before first: the next group is the
  // first one asked for, or none.
  LogGroup group;
  bool pending = false;
  while (!pending && log.Next(group)) {
    pending = group.track >= first;
    if (!pending && ++skipped == kSkipsBetweenLooks) {
      skipped = 0;
      if (Stopped(stop)) return FixReadEnd::Stopped;
    }
  }
  if (!pending || group.track > last) {
    if (Stopped(stop)) return FixReadEnd::Stopped;
    if (!log.Failed()) return FixReadEnd::Ended;
    errno = log.Error();
    return FixReadEnd::Failed;
  }
  // A regular file is read from that group on straight into the stretches, its lines found
  // by the workers, for as long as its lines are the common kind; from the first stretch that
  // holds another the reader goes on from there. Any other file stays with the reader, whose
  // groups the stretches take.
  std::int64_t rawOffset = 0;
  std::unique_ptr<LogGroupReader> rest;  // the reader that goes on from where it took over
  LogGroupReader* reader = &log;
  int trackOffset = 0;  // of the reader's numbers, when it took over
  if (IsRegularFile(log.Fd())) {
    file = log.TakeFile();
    reader = nullptr;
    pending = false;
    rawOffset = group.offset;
    track = group.isStart ? group.track - 1 : group.track;
  }
  // Fills a stretch from the reader; false once the log, or the tracks asked for, ended.
  const auto fill = [&](Stretch& s) {
    if (pending) {
      pending = false;
      s.Take(group);
    }
    while (!s.Full()) {
      if (!reader->Next(group)) return false;
      group.track += trackOffset;
      if (group.track > last) return false;
      s.Take(group);
    }
    return true;
  };
  // The first stretch is worked here: a log of one starts no thread.
  bool firstWorked = false;
  const auto work = [&](Stretch& s) {
    if (!workers && workerCount > 0 && firstWorked) {
      workers = std::make_unique<StretchWorkers>(workerCount);
      if (workers->Count() == 0) {
        workers.reset();
        workerCount = 0;
      }
    }
    firstWorked = true;
    s.byWorker = workers != nullptr;
    if (s.byWorker) {
      workers->Give(&s);
      return;
    }
    if (!ownSteps) ownSteps = std::make_unique<StepDistances>();
    s.Work(*ownSteps);
  };
  for (;;) {
    if (Stopped(stop)) return FixReadEnd::Stopped;
    if (!readEnded && inFlight < ring.size()) {
      std::unique_ptr<Stretch>& slot = ring[(oldest + inFlight) % ring.size()];
      if (!slot) slot = std::make_unique<Stretch>();
      slot->Clear();
      if (file) {
        const long n = slot->LoadLater(file.get(), rawOffset);
        if (n < 0) readError = errno ? errno : EIO;
        if (n <= 0) {
          readEnded = true;
          continue;
        }
        rawOffset += n;
      } else {
        readEnded = !fill(*slot);
        if (slot->Empty()) continue;
      }
      ++inFlight;
      work(*slot);
      continue;
    }
    if (inFlight == 0) break;
    Stretch& s = *ring[oldest];
    if (s.byWorker) workers->AwaitWorked(&s);
    if (!s.Clean()) {
      // The reader takes over where this stretch begins; the stretches after it are dropped.
      for (std::size_t i = 1; i < inFlight; ++i) {
        const Stretch& later = *ring[(oldest + i) % ring.size()];
        if (later.byWorker) workers->AwaitWorked(&later);
      }
      inFlight = 0;
      if (!SeekTo(file.get(), s.Offset())) {
        readError = errno ? errno : EIO;
        break;
      }
      rest = std::make_unique<LogGroupReader>(std::move(file));
      reader = rest.get();
      trackOffset = track + 1;
      readEnded = false;
      continue;
    }
    const bool more = s.Hand(visitor, track, first, last);
    oldest = (oldest + 1) % ring.size();
    --inFlight;
    if (!more) break;  // a group beyond the tracks asked for: the rest is other tracks'
  }
  if (Stopped(stop)) return FixReadEnd::Stopped;
  if (reader && reader->Failed()) readError = reader->Error();
  if (readError == 0) return FixReadEnd::Ended;
  errno = readError;
  return FixReadEnd::Failed;
}
