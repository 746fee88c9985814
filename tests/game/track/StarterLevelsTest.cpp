#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/track/AirLine.h"
#include "game/track/AssetManager.h"
#include "game/track/EnvironmentPart.h"
#include "game/track/FinishLine.h"
#include "game/track/FinishLinePlus.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"

using RoadCreator::GroupPath;

namespace {

constexpr int STARTER_LEVELS = 5;

// What the starter set as a whole has to show a player.
struct Coverage {
  std::set<EnvironmentTheme> themes;
  bool corner = false, slope = false, longSegment = false, shortSegment = false, speedChange = false;
};

void CheckLevel(int number, Coverage& seen) {
  SCOPED_TRACE("Level" + std::to_string(number));
  engine::World world;
  world.scenes().CreateScene("Test");
  engine::LogCapture log;
  engine::GameObject* tree = AssetManager::Instance()->GetLevel(number);
  ASSERT_NE(tree, nullptr);
  Level* level = engine::Instantiate(*tree).GetComponent<Level>();
  ASSERT_NE(level, nullptr);
  level->Init();
  for (const engine::LogLine& line : log.Lines()) ADD_FAILURE() << line.text;

  seen.themes.insert(level->theme);
  const auto& parts = level->LevelParts();
  ASSERT_GE(parts.size(), 4u);
  EXPECT_NE(dynamic_cast<FinishLine*>(parts.back().Get()), nullptr);
  std::set<float> speeds;
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    auto* road = dynamic_cast<GroupPath*>(parts[i].Get());
    // Between the roads a level may jump through the air, and before the shared finish it may
    // carry a balloon finish of its own.
    if (!road) {
      const bool flight = dynamic_cast<AirLine*>(parts[i].Get()) || dynamic_cast<FinishLinePlus*>(parts[i].Get());
      EXPECT_TRUE(flight) << i;
      continue;
    }
    ASSERT_GE(road->points.size(), 2u);
    // Each segment starts at its own origin so that it joins the previous part.
    EXPECT_EQ(road->points[0], engine::Vec3(0.0f));
    speeds.insert(road->Speed());
    seen.longSegment |= road->Length() >= 60;
    seen.shortSegment |= road->Length() <= 15;
    for (size_t k = 0; k < road->points.size(); ++k) {
      seen.slope |= road->points[k].y != 0;
      if (k + 2 < road->points.size()) {
        const engine::Vec3 a = engine::Normalize(road->points[k + 1] - road->points[k]);
        const engine::Vec3 b = engine::Normalize(road->points[k + 2] - road->points[k + 1]);
        seen.corner |= std::abs(a.x - b.x) > 0.2f;
      }
    }
    // The road mesh is built and the segments are flat sideways (no banking).
    EXPECT_NE(road->RoadMesh(), nullptr);
    EXPECT_NEAR((road->GetDirectionAtTime(0.5f) * engine::VEC3_RIGHT).y, 0, 1e-3f);
  }
  seen.speedChange |= speeds.size() > 1;

  // Every scenery piece has a variant for each theme and shows exactly the level's.
  ASSERT_FALSE(level->EnvironmentParts().empty());
  for (const auto& scenery : level->EnvironmentParts()) {
    ASSERT_EQ(scenery->themes.size(), 5u) << scenery->gameObject().name();
    for (size_t t = 0; t < 5; ++t) {
      ASSERT_NE(scenery->themes[t].Get(), nullptr) << scenery->gameObject().name() << " theme " << t;
      EXPECT_EQ(scenery->themes[t]->activeSelf(), t == static_cast<size_t>(level->theme));
    }
  }
}

TEST(StarterLevels, EachLevelBuildsCleanlyAndTheSetShowsEveryThemeCornersSlopesAndSpeeds) {
  Coverage seen;
  for (int n = 1; n <= STARTER_LEVELS; ++n) CheckLevel(n, seen);
  EXPECT_EQ(seen.themes.size(), 5u);
  EXPECT_TRUE(seen.corner);
  EXPECT_TRUE(seen.slope);
  EXPECT_TRUE(seen.longSegment);
  EXPECT_TRUE(seen.shortSegment);
  EXPECT_TRUE(seen.speedChange);
}

TEST(StarterLevels, EveryOneOfTheSixtyLevelTemplatesBuildsCleanlyInTheSameShape) {
  Coverage seen;
  for (int n = STARTER_LEVELS + 1; n <= AssetManager::levelCount; ++n) CheckLevel(n, seen);
  EXPECT_EQ(seen.themes.size(), 5u);
}

}  // namespace
