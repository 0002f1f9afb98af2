// The user's home folder, where browsing for a place to save starts.
#pragma once

#include <string>

// $HOME when it is an absolute path of a folder, else the home of the user's passwd entry
// when that is one, else "/"; UTF-8, always ending with "/".
std::string HomeFolder();
