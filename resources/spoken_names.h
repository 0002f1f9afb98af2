// What a screen reader says for the controls whose text says too little, and for the
// pictures.
#pragma once

#include <span>

#include "platform/dialog/resource_tables.h"

std::span<const ControlName> ControlNames();
std::span<const PictureName> PictureNames();
