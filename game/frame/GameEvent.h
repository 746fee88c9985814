// GameEvent: the events of the game's event bus (EventManager). Values are stable.
#pragma once

#include <cstdint>

#include "engine/core/Reflect.h"

enum class GameEvent : int32_t {
  OnCoinChange = 0,
  OnLevelChange = 1,
  OnLevelWarmup = 2,
  OnLevelStart = 3,
  OnLevelEnd = 4,
  OnPreviewCoin = 5,
};

ENGINE_ENUM_NAMES(GameEvent, "OnCoinChange", "OnLevelChange", "OnLevelWarmup", "OnLevelStart", "OnLevelEnd",
                  "OnPreviewCoin")
