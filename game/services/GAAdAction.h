// GAAdAction: what happened to an advertisement, for Analytics::AdEvent event names.
#pragma once

#include "engine/core/Reflect.h"

enum class GAAdAction {
  Undefined = 0,
  Clicked = 1,
  Show = 2,
  FailedShow = 3,
  RewardReceived = 4,
  Request = 5,
  Loaded = 6
};

ENGINE_ENUM_NAMES(GAAdAction, "Undefined", "Clicked", "Show", "FailedShow", "RewardReceived", "Request", "Loaded")
