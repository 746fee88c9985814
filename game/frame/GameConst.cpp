#include "game/frame/GameConst.h"

#include "engine/core/World.h"
#include "engine/io/Resources.h"

void GameConst::Reflect(engine::Reflector& r) {
  Field(r, "characterLayer", characterLayer);
  Field(r, "elementLayer", elementLayer);
}

GameConst& GameConst::Data() {
  engine::World& world = engine::World::Current();
  GameConstCache& cache = world.Statics<GameConstCache>();
  if (GameConst* g = cache.loaded.Get()) return *g;
  if (cache.fallback) return *cache.fallback;
  cache.loaded = world.resources().Load<GameConst>("GameConst");
  if (GameConst* g = cache.loaded.Get()) return *g;
  // A missing asset is not an error: the defaults (no element layers) are used.
  cache.fallback = std::make_unique<GameConst>();
  return *cache.fallback;
}
