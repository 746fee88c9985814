/*
 * Reads the shared GameConst object in two worlds: one with the default asset roots, where the
 * authored layers arrive, and one rooted at the fixtures, where a default object is expected
 * without a log line.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/frame/GameConst.h"

TEST(GameConstTest, DataAnswersTheAuthoredAssetOnceLoaded) {
  engine::World world;
  GameConst& data = GameConst::Data();
  EXPECT_EQ(&data, world.resources().Load<GameConst>("GameConst"));
  EXPECT_EQ(data.characterLayer, 9);
  EXPECT_TRUE(data.elementLayer.Contains(10));
  EXPECT_TRUE(data.elementLayer.Contains(11));
  EXPECT_FALSE(data.elementLayer.Contains(9));
  EXPECT_EQ(&GameConst::Data(), &data);
}

TEST(GameConstTest, WithoutTheAssetDataSilentlyAnswersOneDefaultObject) {
  engine::WorldConfig cfg;
  cfg.assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/frame/fixtures"};
  engine::World world(cfg);
  // Opened after the world is built, so the world's own start-up lines cannot fail the check
  // below.
  engine::LogCapture cap;
  GameConst& data = GameConst::Data();
  EXPECT_EQ(data.characterLayer, 0);
  EXPECT_EQ(data.elementLayer.value, 0u);
  EXPECT_EQ(&GameConst::Data(), &data);
  EXPECT_TRUE(cap.Lines().empty());
}
