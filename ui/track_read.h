// One track of the log read for the track page on a thread of its own, so that the page
// answers at once however long the track: the overview, and the texts and pictures the page
// makes of it, are computed there and the page is told by a posted message.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "core/track_overview.h"
#include "platform/dialog/dialog.h"
#include "platform/dialog/plot.h"
#include "ui/track_view_texts.h"

// Posted to the page when a read has ended, unless it was stopped; wParam the read's number.
constexpr UINT WM_TRACK_READ = WM_APP + 1;

// Only the page's thread holds one. Its results are written by the reading thread before it
// posts, and read by the page after FinishTrackRead, whose join makes them whole.
struct TrackRead {
  TrackRead() = default;
  TrackRead(const TrackRead&) = delete;
  TrackRead& operator=(const TrackRead&) = delete;
  // Stops the read and waits for its thread, so that a page that goes takes its read along.
  ~TrackRead();

  std::atomic<bool> stop{false};
  std::thread thread;
  OverviewResult result = OverviewResult::Stopped;
  int error = 0;  // the errno of LogMissing
  TrackOverview overview;
  TrackViewTexts texts;
  PlotData shape, profile;
};

// Starts reading the track; the page gets WM_TRACK_READ with wParam number when it is read.
std::unique_ptr<TrackRead> StartTrackRead(HWND page, const char* logPath, int track, WPARAM number);
// Waits for the read's thread, which has posted and ends; then its results may be used.
void FinishTrackRead(TrackRead& read);
