// Hands a file to another app of the user's choice, as a Linux phone shares a file: the
// desktop portal's OpenURI.OpenFile with the file's descriptor and the app chooser, else the
// desktop's opener, xdg-open.
#pragma once

#include <chrono>
#include <string>

enum class HandOver { Portal, Opener, Failed };

// How long xdg-open may take to say whether it could open the file.
inline constexpr std::chrono::milliseconds kOpenerPatience{3000};

// The portal first (bounded by kBusCallTimeout); when it cannot be asked or refuses, xdg-open
// from PATH. Failed says in `why` what each answered.
HandOver HandOverFile(const char* path, std::string* why);
