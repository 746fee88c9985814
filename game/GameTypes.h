// Registers every component and settings-asset type of the game with the engine's registry, so
// that assets can name them. Call once at start-up (the app and the test mains do).
#pragma once

namespace game {

void RegisterGameTypes();

}  // namespace game
