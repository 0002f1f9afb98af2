// What each direction bitmap shows, for a view that draws the pictures at the size it shows
// them.
#pragma once

#include <span>

#include "platform/dialog/resource_tables.h"

std::span<const PictureDrawing> PictureDrawings();
