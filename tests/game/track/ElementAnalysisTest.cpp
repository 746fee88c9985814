#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/elements/BlobElement.h"
#include "game/elements/Element.h"
#include "game/elements/GroupElement.h"
#include "game/elements/MaterialObstacle.h"
#include "game/elements/MegaKicker.h"
#include "game/track/ElementAnalysis.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"

namespace {

const std::string FIXTURES = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/track/fixtures";

// A World on the fixture patterns of tests/game/track/fixtures/Gen with the generator copied into
// its scene.
struct GeneratorWorld {
  explicit GeneratorWorld(uint64_t seed = 1) : world({.seed = seed, .assetRoots = {FIXTURES}}) {
    world.scenes().CreateScene("Test");
    const engine::GameObject* templ = world.resources().LoadTemplate("Gen/Generator");
    EXPECT_NE(templ, nullptr);
    if (templ) generator = engine::Instantiate(*templ).GetComponent<ElementAnalysis>();
  }
  const Element& Pattern(const std::string& path) {
    const engine::GameObject* templ = world.resources().LoadTemplate(path);
    EXPECT_NE(templ, nullptr) << path;
    return *templ->GetComponent<Element>();
  }
  engine::GameObject* Template(const std::string& path) { return world.resources().LoadTemplate(path); }

  engine::World world;
  ElementAnalysis* generator = nullptr;
};

// The road's pattern roots in child order (the kicker and plain children left out).
std::vector<Element*> Patterns(RoadCreator::GroupPath& road) {
  std::vector<Element*> out;
  const engine::GameObject& g = road.gameObject();
  for (size_t i = 0; i < g.childCount(); ++i) {
    Element* e = g.child(i).GetComponent<Element>();
    if (e && !dynamic_cast<MegaKicker*>(e)) out.push_back(e);
  }
  return out;
}

RoadCreator::GroupPath& RoadOf(Level& level) {
  return *level.gameObject().child(0).GetComponent<RoadCreator::GroupPath>();
}

}  // namespace

TEST(ElementAnalysis, LengthColourNeedAndRescueCountReadOnlyActiveElementsOfExactGroups) {
  GeneratorWorld w;
  // The largest own position below the group (a nested group's child counts with its own
  // position, 30, not 60); the coin at 50 is the farthest.
  EXPECT_FLOAT_EQ(ElementAnalysis::GetElementLength(w.Pattern("Gen/Long")), 50);
  // The inactive piece at 9 and the inactive wall at 12 do not count.
  EXPECT_FLOAT_EQ(ElementAnalysis::GetElementLength(w.Pattern("Gen/WallFree")), 3);
  EXPECT_FLOAT_EQ(ElementAnalysis::GetTotalMinColor(w.Pattern("Gen/WallFree")), -1);
  EXPECT_EQ(ElementAnalysis::GetRescueCount(w.Pattern("Gen/WallFree")), 0);
  EXPECT_FLOAT_EQ(ElementAnalysis::GetTotalMinColor(w.Pattern("Gen/WallCostly")), 3);
  EXPECT_EQ(ElementAnalysis::GetRescueCount(w.Pattern("Gen/Pieces")), 2);
  // Anything that is not exactly a group: 8 long, no need, no pieces.
  const Element& single = w.Pattern("Gen/Barrier");
  EXPECT_FLOAT_EQ(ElementAnalysis::GetElementLength(single), 8);
  EXPECT_FLOAT_EQ(ElementAnalysis::GetTotalMinColor(single), 0);
  EXPECT_EQ(ElementAnalysis::GetRescueCount(single), 0);
  // A group with no elements below reaches 0.
  engine::GameObject& empty = w.world.CreateObject("Empty");
  EXPECT_FLOAT_EQ(ElementAnalysis::GetElementLength(empty.AddComponent<GroupElement>()), 0);
}

TEST(ElementAnalysis, GetElementDrawsBelowTheRoundedBoundAndNeverTheLastTemplate) {
  GeneratorWorld w;
  ElementAnalysis& g = *w.generator;
  // Five distinct templates, told apart by address.
  std::vector<engine::AssetRef<engine::GameObject>> five(5);
  std::vector<engine::GameObject*> distinct;
  for (size_t i = 0; i < five.size(); ++i) {
    engine::GameObject& copy = engine::Instantiate(*w.Template("Gen/Barrier"));
    distinct.push_back(&copy);
    five[i] = &copy;
  }
  g.singlePatterns = five;
  auto drawn = [&](float difficulty) {
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) {
      engine::GameObject* e = g.GetElement(ElementAnalysis::SINGLE, difficulty);
      for (size_t k = 0; k < distinct.size(); ++k)
        if (distinct[k] == e) seen.insert(static_cast<int>(k));
    }
    return seen;
  };
  // m = round-half-to-even(4 d): 0 -> only the first; 1 -> 0..3, the last never; 0.375 -> 1.5 -> 2;
  // 0.625 -> 2.5 -> 2 (half to even); below 0 and above 1 clamp.
  EXPECT_EQ(drawn(0), (std::set<int>{0}));
  EXPECT_EQ(drawn(-3), (std::set<int>{0}));
  EXPECT_EQ(drawn(1), (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(drawn(7), (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(drawn(0.375f), (std::set<int>{0, 1}));
  EXPECT_EQ(drawn(0.625f), (std::set<int>{0, 1}));
  EXPECT_EQ(g.GetElement(-1, 0.5f), nullptr);
  EXPECT_EQ(g.GetElement(5, 0.5f), nullptr);
  g.blockPatterns.clear();
  EXPECT_EQ(g.GetElement(ElementAnalysis::BLOCK, 0.5f), nullptr);
}

TEST(ElementAnalysis, AColourWallThatNeedsNoPartsGetsNoBlobPiecesAndACostlyOneIsCovered) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    GeneratorWorld w(seed);
    // Only the free wall can be drawn (the last entry never is).
    w.generator->colorPatterns = {w.generator->colorPatterns[0], w.generator->colorPatterns[1]};
    Level* level = w.generator->GenerateLevel(0.5f);
    ASSERT_NE(level, nullptr);
    // (The free wall carries an inactive piece of its own.)
    EXPECT_TRUE(level->GetComponentsInChildren<BlobElement>().empty()) << seed;
    w.world.DestroyImmediate(level->gameObject());

    // Only the costly wall (need 3): two pattern of two pieces before each one.
    GeneratorWorld c(seed);
    c.generator->colorPatterns = {c.generator->colorPatterns[1], c.generator->colorPatterns[0]};
    level = c.generator->GenerateLevel(0.5f);
    ASSERT_NE(level, nullptr);
    std::vector<std::string> section;
    for (Element* e : Patterns(RoadOf(*level))) {
      const std::string name = e->gameObject().name();
      if (name == "Pieces" || name == "WallCostly") section.push_back(name);
    }
    ASSERT_GE(section.size(), 6u) << seed;
    ASSERT_EQ(section.size() % 3, 0u) << seed;
    for (size_t i = 0; i < section.size(); i += 3)
      EXPECT_EQ(section[i] + section[i + 1] + section[i + 2], "PiecesPiecesWallCostly") << seed;
  }
}

TEST(ElementAnalysis, LayoutStartsAtTwentyKeepsTheGapAndPutsTheKickerJustBeforeTheEnd) {
  GeneratorWorld w(3);
  w.generator->colorPatterns = {w.generator->colorPatterns[1], w.generator->colorPatterns[0]};
  engine::LogCapture log;
  Level* level = w.generator->GenerateLevel(1);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(log.Lines().size(), 0u);
  RoadCreator::GroupPath& road = RoadOf(*level);
  // The first road template (the last is never drawn), built for authoring and linked.
  EXPECT_FLOAT_EQ(road.Length(), 200.5f);
  EXPECT_TRUE(road.Initialized());
  EXPECT_EQ(level->LevelParts().size(), 1u);
  const std::vector<Element*> patterns = Patterns(road);
  ASSERT_FALSE(patterns.empty());
  float p = 20;
  for (size_t i = 0; i < patterns.size(); ++i) {
    // Child i of the road, at the running position, placed on the road at that distance.
    EXPECT_EQ(&road.gameObject().child(i), &patterns[i]->gameObject());
    EXPECT_FLOAT_EQ(patterns[i]->LocalPosition(), p) << i;
    // t = p / Length runs over the 200 units between the first and the last sample.
    EXPECT_NEAR(patterns[i]->transform().position().z, p / road.Length() * 200, 0.01f) << i;
    p += ElementAnalysis::GetElementLength(*patterns[i]) + w.generator->ELEMENT_DISTANCE;
  }
  const std::vector<MegaKicker*> kickers = level->GetComponentsInChildren<MegaKicker>();
  ASSERT_EQ(kickers.size(), 1u);
  EXPECT_FLOAT_EQ(kickers[0]->LocalPosition(), 200.5f - 0.1f);
  // The shell's theme is replaced by one of the first four.
  EXPECT_NE(level->theme, EnvironmentTheme::Water);
  // The elements are placed, not set up for a run: a material wall's draw of 3 stays.
  bool sawThree = false;
  for (const MaterialObstacle* wall : level->GetComponentsInChildren<MaterialObstacle>())
    for (int v : wall->values) sawThree = sawThree || v == 3;
  EXPECT_TRUE(sawThree);
}

TEST(ElementAnalysis, FillerStopsAtTheFirstPatternThatWouldRunPastTheRoadAndDiscardsIt) {
  int discards = 0;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    GeneratorWorld w(seed);
    ElementAnalysis& g = *w.generator;
    // Every filler kind draws the 50-long pattern (55 with the gap).
    g.blockPatterns = {g.blockPatterns[0]};
    g.obstaclePatterns = {g.blockPatterns[0]};
    g.singlePatterns = {g.blockPatterns[0]};
    Level* level = g.GenerateLevel(0);
    ASSERT_NE(level, nullptr);
    RoadCreator::GroupPath& road = RoadOf(*level);
    float total = 0;
    int fillers = 0;
    for (Element* e : Patterns(road)) {
      if (e->gameObject().name() == "Long")
        ++fillers;
      else
        total += ElementAnalysis::GetElementLength(*e) + g.ELEMENT_DISTANCE;
    }
    int expected = 0;
    bool discarded = false;
    while (total < road.Length() - 40) {
      total += 55;
      if (total > road.Length()) {
        discarded = true;
        break;
      }
      ++expected;
    }
    discards += discarded ? 1 : 0;
    EXPECT_EQ(fillers, expected) << seed;
    // The discarded copy is gone: the road holds the patterns, the kicker and its own sign.
    EXPECT_EQ(road.gameObject().childCount(), Patterns(road).size() + 2) << seed;
  }
  EXPECT_GT(discards, 0);
}
