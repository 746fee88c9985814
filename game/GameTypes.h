// Registers every component and settings-asset type of the game with the engine's registry, so
// that assets can name them, installs the lookups through which lower folders reach the ones
// above them (Provider<I>), and makes the game's asset folders (the source assets/, then the
// build's generated ones) the default of every World. Call once at start-up, before the first
// World (the app, the test mains and the benchmarks do).
#pragma once

namespace game {

void RegisterGameTypes();

}  // namespace game
