// The program's dialog templates.
#pragma once

#include <span>

#include "platform/dialog/resource_tables.h"

std::span<const DLGTEMPLATE> DialogTemplates();
