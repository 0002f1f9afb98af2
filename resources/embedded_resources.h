// The program's pictures, embedded in the executable from resources/bitmaps/ID.bmp (the
// direction bitmaps, 35 x 35, 24 bits) and resources/icon/ID.ico (the icon).
#pragma once

#include <span>

#include "platform/dialog/resource_tables.h"

std::span<const PictureResource> EmbeddedPictures();
