#pragma once

#include "base/text.h"

// The executable's folder, ending in "/" (just "/" when the path has no "/"), into a cleared
// buffer. False, with an empty text, when the path does not fit the buffer or cannot be
// found.
bool GetAppDirectory(char (&out)[kTextSize]);
