#pragma once

#include "platform/types.h"

// Reads a number from the start of a wide text as "%lf" does in the C locale: white space is
// skipped, then an optional sign, digits with an optional full stop and an optional exponent;
// the rest of the text is ignored. True when a number was read into value; then end, when
// given, gets the first character after it.
bool ScanDouble(const WCHAR* text, double* value, const WCHAR** end = nullptr);
