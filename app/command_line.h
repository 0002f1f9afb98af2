// The program's own arguments: --help and --version are answered without a display; the
// program has no other options, so anything else is refused with the usage.
#pragma once

#include <optional>

// The exit status when the arguments are answered here (0 for --help and --version, 2 for
// anything else), nullopt when the window is to open.
std::optional<int> AnswerCommandLine(int argc, char** argv);
