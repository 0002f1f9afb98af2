// The program's menu resources: the soft-key bars of the main, export, track and
// save-location dialogs.
#pragma once

#include <span>

#include "platform/dialog/resource_tables.h"

std::span<const MenuResource> MenuResources();
