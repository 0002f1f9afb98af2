// A second process that removes tracks while a run of the test process logs: for every byte
// read from standard input it removes track 0 and answers one byte, '0' when the removal
// succeeded. It ends at the end of its input. Usage: remove_tracks_child LOG
#include <unistd.h>

#include <vector>

#include "tracklog/track_removal.h"

int main(int argc, char** argv) {
  const std::vector<int> kFirst{0};
  if (argc != 2) return 2;
  char request = 0;
  while (read(0, &request, 1) == 1) {
    const bool removed = RemoveTracks(argv[1], {kFirst}).result == RemovalResult::Removed;
    const char answer = removed ? '0' : '1';
    if (write(1, &answer, 1) != 1) return 1;
  }
  return 0;
}
