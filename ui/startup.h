// Start-up: where the program's files lie, one copy per user, the main dialog run modally.
#pragma once

#include "platform/types.h"

// The entry routine; its result is the process's exit code.
int LodrinMain(HINSTANCE instance);
