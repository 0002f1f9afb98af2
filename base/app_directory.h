#pragma once

#include "base/text.h"

// The executable's folder, ending in "/" (just "/" when the path has no "/"), into a cleared
// buffer. Returns 0, with an empty text, when the path does not fit the buffer or cannot be
// found.
int GetAppDirectory(char (&out)[kTextSize]);
