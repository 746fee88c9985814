/*
 * Checks that level generation repeats for a seed and that a written level file builds the level
 * it came from. The first test compares the text of generations made in separate worlds, then
 * looks at the shape of the JSON. The second generates a level live, writes it under a temporary
 * asset root and loads it into a fresh world with the same seed. Only the element list and the
 * file's text pass between those two worlds, so nothing points into a world that is gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/elements/Element.h"
#include "game/tools/LevelAuthoring.h"
#include "game/track/ElementAnalysis.h"
#include "game/track/Level.h"
#include "game/track/LevelFile.h"

namespace {

const std::string FIXTURES = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/track/fixtures";
const std::string ASSETS = std::string(BLOBWAY_SOURCE_DIR) + "/assets";

// Each call makes its own world from the seed, so a second call cannot carry on from where the
// first left the world. A failed generation is recorded with its error and gives an empty string.
std::string GenerateIn(uint64_t seed, float difficulty, const std::vector<std::string>& roots, const char* generator) {
  engine::World world({.seed = seed, .assetRoots = roots});
  world.scenes().CreateScene("Test");
  std::string error;
  const auto text = LevelAuthoring::Generate(difficulty, generator, "Made", error);
  EXPECT_TRUE(text.has_value()) << error;
  return text.value_or("");
}

// Every element of a built level: type and distance along its segment, in tree order.
std::vector<std::pair<std::string, float>> Elements(const engine::GameObject& level) {
  std::vector<std::pair<std::string, float>> out;
  for (const Element* e : level.GetComponentsInChildren<Element>(true)) out.emplace_back(e->TypeName(), e->Position());
  return out;
}

}  // namespace

TEST(LevelAuthoring, TheSameSeedAndDifficultyWriteTheSameFileAndAnotherSeedAnother) {
  const std::vector<std::string> roots = {FIXTURES};
  const std::string a = GenerateIn(7, 0.5f, roots, "Gen/Generator");
  EXPECT_EQ(GenerateIn(7, 0.5f, roots, "Gen/Generator"), a);
  EXPECT_NE(GenerateIn(8, 0.5f, roots, "Gen/Generator"), a);
  // The road written out with its own plain child; patterns as instances with their position.
  const nlohmann::json file = nlohmann::json::parse(a);
  EXPECT_EQ(file["format"], 1);
  EXPECT_EQ(file["name"], "Made");
  const nlohmann::json& road = file["children"][0];
  EXPECT_EQ(road["components"][0]["type"], "GroupPath");
  // One plain child named Sign is enough: the flag is or-ed over the children, so their order does
  // not matter.
  bool sign = false;
  for (const nlohmann::json& child : road["children"]) {
    if (child.contains("template")) {
      // Looks at the first entry of the overrides only, whatever its key is.
      EXPECT_TRUE(child["overrides"].begin().value().contains("position")) << child.dump();
      EXPECT_FALSE(child.contains("transform"));
    } else {
      sign = sign || child["name"] == "Sign";
    }
  }
  EXPECT_TRUE(sign);
}

TEST(LevelAuthoring, AGeneratedGameLevelLoadsBackWithTheSameElementsAndBuildsWithoutErrors) {
  const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "authoring";
  std::filesystem::create_directories(dir / "Levels");
  for (uint64_t seed : {1u, 2u, 3u}) {
    std::vector<std::pair<std::string, float>> live;
    std::string text;
    {
      engine::World world({.seed = seed});
      world.scenes().CreateScene("Test");
      const engine::GameObject* templ = world.resources().LoadTemplate(LevelAuthoring::DEFAULT_GENERATOR);
      ASSERT_NE(templ, nullptr);
      ElementAnalysis& generator = *engine::Instantiate(*templ).GetComponent<ElementAnalysis>();
      // Seeds 1, 2 and 3 give difficulties of 0.3, 0.6 and 0.9, so the round trip covers three
      // different settings.
      Level* level = generator.GenerateLevel(0.3f * static_cast<float>(seed));
      ASSERT_NE(level, nullptr);
      live = Elements(level->gameObject());
      std::string error;
      const auto file = LevelFile::Write(*level, generator, "Made", error);
      ASSERT_TRUE(file.has_value()) << error;
      text = LevelFile::Text(*file);
    }
    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // next world looks for it. Each seed overwrites the file of the one before.
    std::ofstream(dir / "Levels" / "Made.json") << text;
    engine::World world({.seed = seed, .assetRoots = {dir.string(), ASSETS}});
    world.scenes().CreateScene("Test");
    // Starts before the template is loaded, so errors logged while loading, instantiating and in
    // Init all count.
    engine::LogCapture log;
    const engine::GameObject* templ = world.resources().LoadTemplate("Levels/Made");
    ASSERT_NE(templ, nullptr) << seed;
    engine::GameObject& built = engine::Instantiate(*templ);
    Level* level = built.GetComponent<Level>();
    ASSERT_NE(level, nullptr);
    level->Init();
    for (const engine::LogLine& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    // The road, then the shared finish.
    ASSERT_EQ(level->LevelParts().size(), 2u);
    // The road's elements, in order and at the same distances (the finish's gates come after).
    const auto loaded = Elements(built);
    // Keeps the comparison from passing on a nearly empty level.
    ASSERT_GT(live.size(), 10u);
    // The built level may have more elements because of the finish, but not fewer, which also
    // keeps loaded[i] in range below.
    ASSERT_GE(loaded.size(), live.size());
    for (size_t i = 0; i < live.size(); ++i) {
      EXPECT_EQ(loaded[i].first, live[i].first) << seed << " " << i;
      EXPECT_FLOAT_EQ(loaded[i].second, live[i].second) << seed << " " << i;
    }
  }
}
