#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/elements/Element.h"
#include "game/track/AirLine.h"
#include "game/track/FinishLinePlus.h"
#include "game/track/LevelPart.h"

TEST(StarterLevelKinds, TogetherTheStarterLevelsUseEveryElementKindAnAirJumpAKeyAndABalloonFinish) {
  engine::World world;
  std::set<std::string> kinds;
  int airJumps = 0;
  int balloonEndings = 0;
  for (int n = 1; n <= 5; ++n) {
    const engine::GameObject* level = world.resources().LoadTemplate("Levels/Level" + std::to_string(n));
    ASSERT_NE(level, nullptr) << n;
    for (const Element* e : level->GetComponentsInChildren<Element>(true)) kinds.insert(e->TypeName());
    const auto parts = level->GetComponentsInChildren<LevelPart>(true);
    for (const LevelPart* p : parts) airJumps += dynamic_cast<const AirLine*>(p) ? 1 : 0;
    // The shared finish is appended after a level's own parts, so a level ends in balloons when
    // its own last part is a balloon finish.
    ASSERT_FALSE(parts.empty()) << n;
    balloonEndings += dynamic_cast<const FinishLinePlus*>(parts.back()) ? 1 : 0;
  }
  const char* everyKind[] = {"BlobElement",   "GateElement",     "CoinElement",  "KeyElement",    "BonusCoinElement",
                             "SpeedUp",       "Springs",         "Kicker",       "MegaKicker",    "SimpleObstacle",
                             "BlockObstacle", "PatrolObstacle",  "SpinObstacle", "BreakObstacle", "CubeObstacle",
                             "BoxObstacle",   "MaterialObstacle"};
  for (const char* kind : everyKind) EXPECT_TRUE(kinds.contains(kind)) << kind;
  // The placeholders are in no level.
  EXPECT_FALSE(kinds.contains("Item"));
  EXPECT_FALSE(kinds.contains("Obstacle"));
  EXPECT_GE(airJumps, 1);
  EXPECT_GE(balloonEndings, 1);
}
