// The choices a user expects back at the next launch, the Log tick and the interval, in a
// small text file of the user's configuration folder:
//
//   # Lodrin's settings, rewritten whenever they change
//   log=1
//   interval=10
//
// (interval in seconds). Every line ends with a line feed; a file that breaks that, or holds
// anything else than comments, blank lines and these two keys each with a value, counts as
// damaged and is left as it is.
#pragma once

#include <optional>
#include <string>

struct RememberedSettings {
  bool log = false;
  int intervalSeconds = 1;
};

// $XDG_CONFIG_HOME/lodrin/settings (~/.config/lodrin/settings); empty when there is no home.
std::string SettingsPath();

// nullopt when the file is missing (`why` empty: the first launch) or cannot be read or is
// damaged (`why` says what).
std::optional<RememberedSettings> ReadSettings(const std::string& path, std::string* why);

// Replaces the file in one step (a temporary file in its folder, synced, renamed over it, the
// folder synced), so that a crash leaves the old settings or the new, never half of them. The
// folder is made (0700) when missing; the file is 0600. False with the reason in `why`.
bool WriteSettings(const std::string& path, const RememberedSettings& settings, std::string* why);

// The file's bytes for these settings, and back; nullopt for a damaged text.
std::string FormatSettings(const RememberedSettings& settings);
std::optional<RememberedSettings> ParseSettings(const std::string& text);
