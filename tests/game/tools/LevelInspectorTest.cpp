/*
 * Checks level inspection both as a function and as a command. The first three tests call
 * LevelInspector::Inspect inside a world that already has a scene, and read either the JSON report
 * or the error text it fills in. The last one runs the built program through a shell and judges it
 * by its exit code and what it prints on stderr, so the app must have been built first.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/tools/LevelInspector.h"

namespace {

using Json = nlohmann::ordered_json;

// An ASSERT here leaves only this helper: a vector of the wrong size is recorded as a failure, but
// the calling test goes on.
void ExpectVecNear(const Json& a, const Json& b, float eps = 1e-3f) {
  ASSERT_EQ(a.size(), 3u);
  ASSERT_EQ(b.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_NEAR(a[i].get<double>(), b[i].get<double>(), eps) << a.dump() << " vs " << b.dump();
}

TEST(LevelInspector, DescribesTheFirstStarterLevelPartByPartAsBuilt) {
  engine::World world;
  world.scenes().CreateScene("Inspect");
  std::string error;
  const auto report = LevelInspector::Inspect(1, error);
  ASSERT_TRUE(report) << error;
  const Json& r = *report;
  EXPECT_EQ(r["level"], 1);
  EXPECT_EQ(r["template"], "Levels/Level1");
  EXPECT_EQ(r["theme"], "BlueCity");

  const Json& parts = r["parts"];
  ASSERT_GE(parts.size(), 3u);
  // The shared finish is appended last and left out of the length.
  EXPECT_EQ(parts.back()["type"], "FinishLine");
  EXPECT_EQ(parts.back()["isAirLine"], true);
  EXPECT_FALSE(parts.back().contains("probe"));
  double length = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Json& p = parts[i];
    EXPECT_EQ(p["index"], i);
    EXPECT_EQ(p["rotation"].size(), 4u);
    if (p["type"] != "FinishLine") length += p["length"].get<double>();
    // The parts must join without gaps, so each one starts where the one before it ends, the
    // finish included.
    if (i > 0) ExpectVecNear(p["position"], parts[i - 1]["endPoint"]);
    if (p["type"] != "GroupPath") continue;
    EXPECT_EQ(p["isAirLine"], false);
    // A road's length counts half a unit per sample: 40 samples must be reported as a length of
    // 20.
    EXPECT_DOUBLE_EQ(p["length"].get<double>(), p["samples"].get<double>() * 0.5);
    // The points are relative to the part, so the first is zero even where the part itself starts
    // further along the level.
    ExpectVecNear(p["points"][0], Json::array({0, 0, 0}));
    // The five probes span the whole part: the middle one is at t 0.5, and the outer two must fall
    // on the part's start and end.
    ASSERT_EQ(p["probe"].size(), 5u);
    EXPECT_EQ(p["probe"][2]["t"], 0.5);
    ExpectVecNear(p["probe"][0]["point"], p["position"]);
    ExpectVecNear(p["probe"][4]["point"], p["endPoint"]);
  }
  EXPECT_NEAR(r["length"].get<double>(), length, 1e-3);
  EXPECT_TRUE(r["elements"].is_array());
  for (const Json& e : r["elements"]) {
    // Read as a signed number first, because a negative index converted to size_t would turn into
    // a huge one.
    EXPECT_GE(e["part"].get<int>(), 0);
    EXPECT_LT(e["part"].get<size_t>(), parts.size());
  }
}

TEST(LevelInspector, AMissingLevelIsReportedByItsTemplatePath) {
  engine::World world;
  world.scenes().CreateScene("Inspect");
  std::string error;
  EXPECT_FALSE(LevelInspector::Inspect(999, error));
  EXPECT_EQ(error, "no level template \"Levels/Level999\"");
}

TEST(LevelInspector, ALevelThatCannotBePlayedIsRefusedWithTheFileAndTheField) {
  engine::WorldConfig config;
  config.assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/run/fixtures",
                       std::string(BLOBWAY_SOURCE_DIR) + "/assets", std::string(BLOBWAY_BINARY_DIR) + "/assets"};
  engine::World world(config);
  world.scenes().CreateScene("Inspect");
  std::string error;
  EXPECT_FALSE(LevelInspector::Inspect(11, error));
  EXPECT_EQ(error,
            "level template \"Levels/Level11\" cannot be played: part 'Road1' (GroupPath): field 'speed' is 0: "
            "expected a number above 0 (the run would never leave the part)");
  EXPECT_FALSE(LevelInspector::Inspect(12, error));
  // Only the text about the field is compared here, while the case above fixes the whole message.
  EXPECT_NE(error.find("field 'points' entry 1 is 1e+30 on an axis: expected a number from -100000 to 100000"),
            std::string::npos)
      << error;
}

// Runs the built command line; answers the exit code and the first line it printed on stderr.
int RunBlobway(const std::string& args, std::string& firstErrorLine) {
  const std::string exe = std::string(BLOBWAY_BINARY_DIR) + "/app/blobway";
  EXPECT_TRUE(std::filesystem::exists(exe)) << exe;
  // The order of the redirections matters: stderr is pointed at the pipe first, then stdout is
  // dropped. The other way round, both would go to /dev/null.
  const std::string cmd = exe + " " + args + " 2>&1 >/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  std::array<char, 512> line{};
  // Stays empty if nothing was printed. Each further read adds a <more> mark, and reading to the
  // end lets the program finish writing before the pipe is closed.
  firstErrorLine = fgets(line.data(), line.size(), pipe) ? line.data() : "";
  while (fgets(line.data(), line.size(), pipe)) firstErrorLine += "<more>";
  const int status = pclose(pipe);
  // A program ended by a signal has no exit code; -1 keeps it from being mistaken for one.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InspectCommand, BadArgumentsPrintOneLineSayingWhatIsWrongAndExitTwo) {
  // The last case has well-formed arguments and fails only because the level does not exist, yet
  // it is held to the same exit code and single line.
  struct Case {
    const char* args;
    const char* says;
  } cases[] = {
      {"inspect", "missing what to inspect"},
      {"inspect scene 1 --json", "only 'level N' is known"},
      {"inspect level --json", "missing the level number"},
      {"inspect level 1x --json", "'1x' is not a whole number"},
      {"inspect level 1", "missing --json"},
      {"inspect level 1 --yaml", "unknown option '--yaml'"},
      {"inspect level 1 2 --json", "unexpected argument '2'"},
      {"inspect level 999 --json", "no level template \"Levels/Level999\""},
  };
  for (const Case& c : cases) {
    std::string line;
    EXPECT_EQ(RunBlobway(c.args, line), 2) << c.args;
    EXPECT_NE(line.find(c.says), std::string::npos) << c.args << ": " << line;
    EXPECT_EQ(line.find("<more>"), std::string::npos) << c.args << ": " << line;
  }
}

}  // namespace
