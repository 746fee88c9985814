#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/elements/Element.h"
#include "game/elements/GroupElement.h"
#include "game/track/AirLine.h"
#include "game/track/AssetManager.h"
#include "game/track/FinishLinePlus.h"
#include "game/track/Level.h"
#include "game/track/LevelPart.h"

namespace {

const char* const EVERY_KIND[] = {
    "BlobElement",  "GateElement",   "CoinElement",  "KeyElement",     "BonusCoinElement", "SpeedUp",
    "Springs",      "Kicker",        "MegaKicker",   "SimpleObstacle", "BlockObstacle",    "PatrolObstacle",
    "SpinObstacle", "BreakObstacle", "CubeObstacle", "BoxObstacle",    "MaterialObstacle"};

struct LevelContent {
  std::set<std::string> kinds;
  bool airJump = false;
  bool balloonFinish = false;
  EnvironmentTheme theme = EnvironmentTheme::PurpleCity;
};

LevelContent Read(engine::World& world, int n) {
  LevelContent c;
  const engine::GameObject* level = world.resources().LoadTemplate(AssetManager::LevelPath(n));
  EXPECT_NE(level, nullptr) << n;
  if (!level) return c;
  for (const Element* e : level->GetComponentsInChildren<Element>(true))
    if (!dynamic_cast<const GroupElement*>(e)) c.kinds.insert(e->TypeName());
  const auto parts = level->GetComponentsInChildren<LevelPart>(true);
  for (const LevelPart* p : parts) c.airJump |= dynamic_cast<const AirLine*>(p) != nullptr;
  // The shared finish is appended after a level's own parts, so a level ends in balloons when
  // its own last part is a balloon finish.
  EXPECT_FALSE(parts.empty()) << n;
  c.balloonFinish = !parts.empty() && dynamic_cast<const FinishLinePlus*>(parts.back()) != nullptr;
  if (const Level* l = level->GetComponent<Level>()) c.theme = l->theme;
  return c;
}

}  // namespace

TEST(LevelKinds, TheSixtyLevelsBringInEveryKindAtMostOneEveryOtherLevelAndSpreadJumpsFinishesAndThemes) {
  engine::World world;
  std::set<std::string> seen;
  std::map<std::string, int> firstLevel;
  int lastIntroduction = 1;
  int airJumps[2] = {0, 0};
  int balloonEndings[2] = {0, 0};
  std::set<EnvironmentTheme> themes[2];
  const int half = AssetManager::levelCount / 2;
  for (int n = 1; n <= AssetManager::levelCount; ++n) {
    const LevelContent c = Read(world, n);
    int fresh = 0;
    for (const std::string& k : c.kinds) {
      if (seen.insert(k).second) {
        firstLevel[k] = n;
        ++fresh;
      }
    }
    // Level 1 shows the first few kinds; after it a new kind comes at most every other level.
    if (n > 1 && fresh > 0) {
      EXPECT_EQ(fresh, 1) << "level " << n << " brings in " << fresh << " kinds";
      EXPECT_GE(n - lastIntroduction, 2) << "level " << n << " brings in a kind right after level " << lastIntroduction;
      lastIntroduction = n;
    }
    const int part = n <= half ? 0 : 1;
    airJumps[part] += c.airJump ? 1 : 0;
    balloonEndings[part] += c.balloonFinish ? 1 : 0;
    themes[part].insert(c.theme);
  }
  for (const char* kind : EVERY_KIND) EXPECT_TRUE(seen.contains(kind)) << kind;
  EXPECT_LE(firstLevel.size(), 17u);
  // The placeholders are in no level.
  EXPECT_FALSE(seen.contains("Item"));
  EXPECT_FALSE(seen.contains("Obstacle"));
  // Air jumps, balloon finishes and all five themes in both halves of the set.
  for (int part : {0, 1}) {
    EXPECT_GE(airJumps[part], 3) << part;
    EXPECT_GE(balloonEndings[part], 3) << part;
    EXPECT_EQ(themes[part].size(), 5u) << part;
  }
}
