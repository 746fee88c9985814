// LiveEventBus: how a screen reaches the event bus when it unsubscribes while being hidden. A
// screen hidden during a World's teardown may outlive the bus; asking EventManager::Instance()
// then would warn (or make a new bus), so hiding code asks here and skips when the bus is gone.
// Owns nothing; nothing runs per frame.
#pragma once

#include "game/frame/EventManager.h"

// The bus if it exists and is not shutting down, else nullptr. Never creates one.
inline EventManager* LiveEventBus() { return EventManager::Existing(); }
