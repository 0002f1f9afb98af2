#pragma once

#include <string_view>

#include "platform/types.h"

// The largest latitude and longitude, in degrees, that a typed target may have.
constexpr double kLatitudeLimit = 90;
constexpr double kLongitudeLimit = 180;

// Reads a coordinate as a person types it: blanks around the number, a decimal comma (as many
// phone keyboards offer) or a full stop, an optional exponent. Anything else after the number,
// and a value beyond limit either way, are no coordinate.
bool ReadTypedCoordinate(std::u16string_view text, double limit, double* value);
