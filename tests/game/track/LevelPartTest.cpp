/*
 * Checks road segments and scenery parts that come from authored templates instead of being set up
 * in code. The fixture opens a world whose asset root is the fixtures folder, creates a scene, and
 * gives the tests live instances of templates by path. The tests then read the authored fields,
 * build the road mesh, and switch scenery and theme variants. They judge visibility by activeSelf,
 * an object's own flag, which can be on while its parent is off.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/MeshFilter.h"
#include "game/track/EnvironmentPart.h"
#include "game/track/GroupPath.h"

using RoadCreator::GroupPath;

namespace {

// Road segments authored as templates in tests/game/track/fixtures.
struct AuthoredRoad : ::testing::Test {
  engine::World world{{.assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/track/fixtures"}}};
  AuthoredRoad() { world.scenes().CreateScene("Test"); }

  // Instantiates the template, so a test changes a live copy and not the loaded tree. The null
  // check is an EXPECT because the ASSERT macros return without a value and compile only in void
  // functions. The path must name an existing template.
  engine::GameObject& Spawn(const std::string& path) {
    engine::GameObject* tree = world.resources().LoadTemplate(path);
    EXPECT_NE(tree, nullptr) << path;
    return engine::Instantiate(*tree);
  }
};

TEST_F(AuthoredRoad, ASegmentLoadsItsAuthoredFieldsAndBuildsIntoItsMeshFilter) {
  engine::GameObject& g = Spawn("Road");
  GroupPath* road = g.GetComponent<GroupPath>();
  ASSERT_NE(road, nullptr);
  EXPECT_FLOAT_EQ(road->Speed(), 14.0f);
  EXPECT_FLOAT_EQ(road->turnCurvePercent, 0.3f);
  EXPECT_FLOAT_EQ(road->thickness, 2.0f);
  ASSERT_EQ(road->points.size(), 3u);
  EXPECT_EQ(road->points[2], engine::Vec3(6, 0, 20));

  road->Init();
  ASSERT_NE(road->RoadMesh(), nullptr);
  EXPECT_EQ(g.GetComponent<engine::MeshFilter>()->mesh(), road->RoadMesh());
  // With the surface at y = 0 the slab reaches down by thickness, so the authored 2 gives a lowest
  // y of -2.
  EXPECT_NEAR(road->RoadMesh()->bounds.min().y, -2.0f, 1e-4f);

  // Unauthored fields keep their defaults; a segment without a MeshFilter still builds.
  GroupPath* plain = Spawn("PlainRoad").GetComponent<GroupPath>();
  ASSERT_NE(plain, nullptr);
  EXPECT_FLOAT_EQ(plain->Speed(), 10.0f);
  EXPECT_FLOAT_EQ(plain->turnCurvePercent, 0.2f);
  EXPECT_FLOAT_EQ(plain->thickness, 5.0f);
  plain->Init();
  EXPECT_TRUE(plain->Initialized());
  // Samples lie half a unit apart, so on a straight road nine of them span 4 units: 4 / 0.5 = 8
  // spacings plus the first sample.
  EXPECT_EQ(plain->EvenlyPoints().size(), 9u);
}

TEST_F(AuthoredRoad, SetActiveEnvironmentSwitchesEverySceneryObjectUnderThePartInactiveOnesIncluded) {
  engine::GameObject& g = Spawn("Road");
  GroupPath& road = *g.GetComponent<GroupPath>();
  engine::GameObject& scenery = *g.Find("Scenery");
  engine::GameObject& trees = *g.Find("Far/Trees");
  // One object starts active and the other inactive, so switching on shows that inactive scenery
  // is found too.
  ASSERT_TRUE(scenery.activeSelf());
  ASSERT_FALSE(trees.activeSelf());

  road.SetActiveEnvironment(true);
  EXPECT_TRUE(scenery.activeSelf());
  EXPECT_TRUE(trees.activeSelf());
  road.SetActiveEnvironment(false);
  EXPECT_FALSE(scenery.activeSelf());
  EXPECT_FALSE(trees.activeSelf());
  // Only the scenery objects: the part, its other children and the theme variants keep theirs.
  EXPECT_TRUE(g.activeSelf());
  // Far is merely a parent of scenery, so it stays inactive although Trees below it was switched
  // on in between.
  EXPECT_FALSE(g.Find("Far")->activeSelf());
  EXPECT_TRUE(g.Find("Scenery/Blue")->activeSelf());
}

// The part remembers its scenery after the first switch; a copy made afterwards must switch its
// own scenery, never the original's.
TEST_F(AuthoredRoad, ACopyOfASwitchedPartSwitchesItsOwnSceneryOnly) {
  engine::GameObject& original = Spawn("Road");
  // This switch has to come before the copy, so that the original already remembers its scenery
  // when it is cloned.
  original.GetComponent<GroupPath>()->SetActiveEnvironment(true);
  engine::GameObject& copy = engine::Instantiate(original);
  copy.GetComponent<GroupPath>()->SetActiveEnvironment(false);
  EXPECT_FALSE(copy.Find("Scenery")->activeSelf());
  EXPECT_FALSE(copy.Find("Far/Trees")->activeSelf());
  EXPECT_TRUE(original.Find("Scenery")->activeSelf());
  EXPECT_TRUE(original.Find("Far/Trees")->activeSelf());
}

TEST_F(AuthoredRoad, ActiveThemeShowsExactlyTheVariantOfTheThemesNumber) {
  engine::GameObject& g = Spawn("Road");
  EnvironmentPart& part = *g.Find("Scenery")->GetComponent<EnvironmentPart>();
  engine::GameObject& blue = *g.Find("Scenery/Blue");
  engine::GameObject& purple = *g.Find("Scenery/Purple");
  engine::GameObject& cones = *g.Find("Scenery/Cones");
  struct Case {
    EnvironmentTheme theme;
    bool blue, purple, cones;
  };
  // Slot 2 (Abstract) is empty and Water has no slot: every variant is hidden then.
  for (Case c :
       {Case{EnvironmentTheme::ConeAbstract, false, false, true}, Case{EnvironmentTheme::BlueCity, true, false, false},
        Case{EnvironmentTheme::Abstract, false, false, false}, Case{EnvironmentTheme::PurpleCity, false, true, false},
        Case{EnvironmentTheme::Water, false, false, false}}) {
    // One part serves all the cases, so a call must also hide what the previous one showed:
    // BlueCity has to turn blue on and the cones off.
    part.ActiveTheme(c.theme);
    EXPECT_EQ(blue.activeSelf(), c.blue) << static_cast<int>(c.theme);
    EXPECT_EQ(purple.activeSelf(), c.purple) << static_cast<int>(c.theme);
    EXPECT_EQ(cones.activeSelf(), c.cones) << static_cast<int>(c.theme);
  }
}

}  // namespace
