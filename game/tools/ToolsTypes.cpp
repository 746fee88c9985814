/*
 * Gives nine component classes the text names they are registered under; each string repeats its
 * class name, so renaming a class without changing its string leaves the registered name as it
 * was.
 */
#include "game/tools/ToolsTypes.h"

#include "engine/io/Registry.h"
#include "game/tools/CoinMove.h"
#include "game/tools/GameDebug.h"
#include "game/tools/SceneEffects.h"

void RegisterToolsTypes() {
  engine::Registry& r = engine::Registry::Instance();
  r.RegisterComponent<CoinMove>("CoinMove");
  r.RegisterComponent<GameDebug>("GameDebug");
  r.RegisterComponent<SpawnGroundParticle>("SpawnGroundParticle");
  r.RegisterComponent<BillboardObject>("BillboardObject");
  r.RegisterComponent<RandomColor>("RandomColor");
  r.RegisterComponent<EnableDepth>("EnableDepth");
  r.RegisterComponent<CustomCursor>("CustomCursor");
  r.RegisterComponent<ColorBlock>("ColorBlock");
  r.RegisterComponent<ControlTutorial>("ControlTutorial");
}
