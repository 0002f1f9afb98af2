// The user's home folder, where browsing for a place to save starts, and the user's data
// folder, where an installed copy keeps its files.
#pragma once

#include <string>

// $HOME when it is an absolute path of a folder, else the home of the user's passwd entry
// when that is one, else "/"; UTF-8, always ending with "/".
std::string HomeFolder();

// $XDG_DATA_HOME when it is an absolute path (the XDG base directories ignore a relative
// one), else the home ($HOME or the passwd entry's, an absolute folder) + ".local/share/";
// UTF-8, always ending with "/". It may not exist yet. Empty when there is no such home.
std::string UserDataFolder();

// $XDG_CONFIG_HOME when it is an absolute path, else the home + ".config/"; UTF-8, always
// ending with "/". It may not exist yet. Empty when there is no such home.
std::string UserConfigFolder();
