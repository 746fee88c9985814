/*
 * Checks how a player's level number becomes a level template: the number is wrapped, turned into
 * a path and loaded. The fixture's world reads only the test fixtures, where levels 0 and 1 exist
 * and level 7 does not. Templates are compared by address, so a test asks the same world for the
 * expected one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/persistence/Profile.h"
#include "game/track/AssetManager.h"

namespace {

const std::string FIXTURES = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/track/fixtures";

// The pairs follow (level - 1) % 60 + 1 with C++'s truncating remainder: 61 gives 0 + 1 = 1, 0
// gives -1 + 1 = 0, and -59 gives 0 + 1 = 1.
TEST(AssetManager, TheLevelNumberWrapsEverySixtyKeepingTheSignOfTheDividend) {
  struct Case {
    int level, number;
  } cases[] = {{1, 1}, {2, 2}, {60, 60}, {61, 1}, {120, 60}, {121, 1}, {0, 0}, {-1, -1}, {-59, 1}};
  for (const Case& c : cases) EXPECT_EQ(AssetManager::LevelNumber(c.level), c.number) << c.level;
  EXPECT_EQ(AssetManager::LevelPath(7), "Levels/Level7");
}

struct LevelTemplates : ::testing::Test {
  engine::World world{{.assetRoots = {FIXTURES}}};
  LevelTemplates() { world.scenes().CreateScene("Test"); }
  engine::GameObject* Template(const std::string& path) { return world.resources().LoadTemplate(path); }
};

TEST_F(LevelTemplates, GetLevelLoadsTheTemplateOfThePlayersWrappedLevel) {
  AssetManager& assets = *AssetManager::Instance();
  Profile& profile = *Profile::Instance();
  profile.SetLevel(0);
  EXPECT_EQ(assets.GetLevel(), Template("Levels/Level0"));
  profile.SetLevel(61);
  EXPECT_EQ(assets.GetLevel(), Template("Levels/Level1"));
  // The comparison above would also hold if both sides were null.
  EXPECT_NE(assets.GetLevel(), nullptr);

  // No wrapping when asked for a number; a missing template is none, without a message.
  engine::LogCapture log;
  EXPECT_EQ(assets.GetLevel(0), Template("Levels/Level0"));
  // Wrapped, 61 would have found level 1.
  EXPECT_EQ(assets.GetLevel(61), nullptr);
  profile.SetLevel(7);
  EXPECT_EQ(assets.GetLevel(), nullptr);
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(LevelTemplates, AMissingLevelTemplateFallsBackToTheFirstLevelWithAnErrorNamingIt) {
  Profile::Instance()->SetLevel(7);
  engine::LogCapture log;
  EXPECT_EQ(AssetManager::Instance()->GetLevelOrFirst(), Template("Levels/Level1"));
  EXPECT_TRUE(
      log.Has(engine::LogLevel::Error,
              "AssetManager: no level template \"Levels/Level7\" for level 7; the first level \"Levels/Level1\" is "
              "used instead"));

  // The error from level 7 has to go first, or the check for an empty log would fail on it.
  log.Clear();
  Profile::Instance()->SetLevel(1);
  EXPECT_EQ(AssetManager::Instance()->GetLevelOrFirst(), Template("Levels/Level1"));
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
