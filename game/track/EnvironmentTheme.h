// EnvironmentTheme: the scenery themes a level can wear. A value's number indexes the variants
// of every EnvironmentPart, so the order is fixed.
#pragma once

#include "engine/core/Reflect.h"

enum class EnvironmentTheme { BlueCity = 0, PurpleCity = 1, Abstract = 2, ConeAbstract = 3, Water = 4 };

ENGINE_ENUM_NAMES(EnvironmentTheme, "BlueCity", "PurpleCity", "Abstract", "ConeAbstract", "Water")
