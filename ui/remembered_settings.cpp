/*
 * Carries the Log tick and the interval between the main dialog's controls and the settings file.
 * The file holds seconds while the combo holds rows, and IntervalTable translates both ways, so
 * the combo must be filled in table order before RestoreSettings runs.
 */
#include "ui/remembered_settings.h"

#include <cstdio>
#include <iterator>
#include <string>

#include "core/tracking_worker.h"
#include "platform/settings_file.h"
#include "resources/resource_ids.h"

void RestoreSettings(HWND dialog) {
  const std::string path = SettingsPath();
  if (path.empty()) return;
  std::string why;
  const std::optional<RememberedSettings> settings = ReadSettings(path, &why);
  if (!settings) {
    // An empty reason means there is nothing to report, so the defaults stay without a message.
    if (!why.empty()) {
      std::fprintf(stderr, "lodrin: the settings in %s are not used, %s; the defaults are\n",
                   path.c_str(), why.c_str());
    }
    return;
  }
  int row = -1;
  for (std::size_t i = 0; i < std::size(IntervalTable); ++i) {
    if (IntervalTable[i].seconds == settings->intervalSeconds) row = static_cast<int>(i);
  }
  // Checked before either control is touched: an unknown interval drops the Log tick too, never
  // half the settings.
  if (row < 0) {
    std::fprintf(stderr,
                 "lodrin: the settings in %s are not used, no interval is %d s; the "
                 "defaults are\n",
                 path.c_str(), settings->intervalSeconds);
    return;
  }
  SendDlgItemMessageW(dialog, IDC_LOG, BM_SETCHECK, settings->log ? BST_CHECKED : BST_UNCHECKED, 0);
  SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_SETCURSEL, static_cast<WPARAM>(row), 0);
}

void RememberSettings(ProgramState& state, HWND dialog) {
  const std::string path = SettingsPath();
  if (path.empty()) return;
  RememberedSettings settings;
  settings.log = SendDlgItemMessageW(dialog, IDC_LOG, BM_GETCHECK, 0, 0) == BST_CHECKED;
  const LRESULT row = SendDlgItemMessageW(dialog, IDC_INTERVAL, CB_GETCURSEL, 0, 0);
  // With no row selected the index is negative, and the default interval of RememberedSettings is
  // written.
  if (row >= 0 && row < static_cast<LRESULT>(std::size(IntervalTable))) {
    settings.intervalSeconds = IntervalTable[row].seconds;
  }
  std::string why;
  // The write comes first in the condition, so it is tried on every change even after a failure
  // was told.
  if (!WriteSettings(path, settings, &why) && !state.settingsFailureTold) {
    std::fprintf(stderr, "lodrin: the settings cannot be kept in %s (%s)\n", path.c_str(),
                 why.c_str());
    state.settingsFailureTold = true;
  }
}
