// The program's pictures, embedded in the executable: the direction bitmaps (BMP files,
// 35 x 35, 24 bits) and the icon (ICO), looked up by resource id.
#pragma once

#include <span>

// The bytes of resources/bitmaps/ID.bmp ("bmp") or resources/icon/ID.ico ("ico"); empty when
// there is no such resource.
std::span<const unsigned char> EmbeddedResource(int id, const char* kind);
