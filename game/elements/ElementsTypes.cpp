/*
 * Ties each component class of the track's elements to a name in the engine's registry. It is one
 * flat list: the class is the template argument and the name a separate string, so a new kind
 * needs both its include and a line here.
 */
#include "game/elements/ElementsTypes.h"

#include "engine/io/Registry.h"
#include "game/elements/BlobElement.h"
#include "game/elements/BlockObstacle.h"
#include "game/elements/BonusCoinElement.h"
#include "game/elements/BoxObstacle.h"
#include "game/elements/BreakObstacle.h"
#include "game/elements/CoinElement.h"
#include "game/elements/ColumnBox.h"
#include "game/elements/CubeObstacle.h"
#include "game/elements/GateElement.h"
#include "game/elements/GroupElement.h"
#include "game/elements/Item.h"
#include "game/elements/KeyElement.h"
#include "game/elements/Kicker.h"
#include "game/elements/MaterialObstacle.h"
#include "game/elements/MegaKicker.h"
#include "game/elements/Obstacle.h"
#include "game/elements/PatrolObstacle.h"
#include "game/elements/SimpleObstacle.h"
#include "game/elements/SpeedUp.h"
#include "game/elements/SpinObstacle.h"
#include "game/elements/Springs.h"

void RegisterElementsTypes() {
  // Held by reference, so that the entries land in the shared registry and not in a copy.
  engine::Registry& r = engine::Registry::Instance();
  // The string does not follow the class: renaming a class leaves its registered name unchanged
  // until the string is edited too. Element itself has no entry, since its pure virtual methods
  // mean it cannot be instantiated.
  r.RegisterComponent<GroupElement>("GroupElement");
  // Pickups and boosters.
  r.RegisterComponent<BlobElement>("BlobElement");
  r.RegisterComponent<GateElement>("GateElement");
  r.RegisterComponent<CoinElement>("CoinElement");
  r.RegisterComponent<KeyElement>("KeyElement");
  r.RegisterComponent<BonusCoinElement>("BonusCoinElement");
  r.RegisterComponent<SpeedUp>("SpeedUp");
  r.RegisterComponent<Springs>("Springs");
  r.RegisterComponent<Kicker>("Kicker");
  r.RegisterComponent<MegaKicker>("MegaKicker");
  r.RegisterComponent<Item>("Item");
  // Obstacles.
  r.RegisterComponent<SimpleObstacle>("SimpleObstacle");
  r.RegisterComponent<BlockObstacle>("BlockObstacle");
  r.RegisterComponent<PatrolObstacle>("PatrolObstacle");
  r.RegisterComponent<SpinObstacle>("SpinObstacle");
  r.RegisterComponent<BreakObstacle>("BreakObstacle");
  r.RegisterComponent<CubeObstacle>("CubeObstacle");
  r.RegisterComponent<BoxObstacle>("BoxObstacle");
  // Derives from Component directly and not from Element, yet is registered the same way, because
  // the list covers components of both sorts.
  r.RegisterComponent<ColumnBox>("ColumnBox");
  r.RegisterComponent<MaterialObstacle>("MaterialObstacle");
  r.RegisterComponent<Obstacle>("Obstacle");
}
