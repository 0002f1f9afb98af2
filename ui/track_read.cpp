/*
 * Runs one track's read on its own thread: ReadForPage fills the TrackRead and posts last, so the
 * page finds the results complete.
 */
#include "ui/track_read.h"

#include <cerrno>
#include <system_error>

#include "platform/kernel.h"

namespace {

void ReadForPage(TrackRead* read, HWND page, std::string logPath, int track, WPARAM number) {
  NameCurrentThread("track-read");
  TrackOverview& overview = read->overview;
  read->result = ReadTrackOverview(logPath.c_str(), track, overview, read->stop);
  // errno is taken at once, before another call can change it.
  if (read->result == OverviewResult::LogMissing) read->error = errno;
  if (read->result == OverviewResult::Stopped) return;
  if (read->result == OverviewResult::Read) {
    read->texts = DescribeTrack(overview);
    read->shape = ShapePlot(overview);
    read->profile = ProfilePlot(overview);
  }
  PostMessageW(page, WM_TRACK_READ, number, 0);
}

}  // namespace

TrackRead::~TrackRead() {
  // Set before the join, or the join could last as long as the whole read.
  stop = true;
  if (thread.joinable()) thread.join();
}

std::unique_ptr<TrackRead> StartTrackRead(HWND page, const char* logPath, int track,
                                          WPARAM number) {
  auto read = std::make_unique<TrackRead>();
  try {
    // The thread gets its own copy of the path, and a raw pointer that stays valid because the
    // destructor joins before the members go.
    read->thread = std::thread(ReadForPage, read.get(), page, std::string(logPath), track, number);
  } catch (const std::system_error&) {
    // No thread to spare: the page waits for its track as it once did, and still gets it.
    ReadForPage(read.get(), page, logPath, track, number);
  }
  return read;
}

// A read that ran without a thread has nothing to join.
void FinishTrackRead(TrackRead& read) {
  if (read.thread.joinable()) read.thread.join();
}
