#pragma once

#include "base/text.h"

// Clears the buffer and writes the local time as "DD/MM/YYYY hh.mm.ss".
void FormatLocalTimestamp(char (&buf)[kTextSize]);
