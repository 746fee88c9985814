#include <gtest/gtest.h>

#include <string>

#include "game/tools/RunSimulator.h"

namespace {

const std::string FIXTURES = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/tools/fixtures/ColourWalls";
const std::string ASSETS = std::string(BLOBWAY_SOURCE_DIR) + "/assets";
const std::string GENERATED = std::string(BLOBWAY_BINARY_DIR) + "/assets";

SimRunResult Play(bool bot) {
  SimOptions o;
  o.level = 1;
  o.bot = bot;
  o.assetRoots = {FIXTURES, ASSETS, GENERATED};
  return RunSimulator(o).RunOnce(0);
}

}  // namespace

TEST(AutoPilot, GoesThroughTheOpenColumnOfEachColourWall) {
  // Five road-wide walls whose open column swaps sides; their other columns cost 0.15 each.
  const SimRunResult steered = Play(true);
  EXPECT_EQ(steered.outcome, "win") << steered.error;
  EXPECT_FLOAT_EQ(steered.size, 1.0f);
  // Through the middle column the third wall takes the blob below its smallest size.
  const SimRunResult straight = Play(false);
  EXPECT_EQ(straight.outcome, "lose") << straight.error;
}
