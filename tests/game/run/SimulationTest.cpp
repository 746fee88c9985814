/*
 * Plays complete runs through RunSimulator and checks the outcome, the reported events and that
 * runs can be repeated. The callback given to RunOnce receives the world, so analytics and the
 * saved level are copied from there into locals and checked afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/World.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/Services.h"
#include "game/tools/RunSimulator.h"
#include "tests/game/run/RunFixture.h"
#include "tests/support/Recorded.h"

namespace {

engine::RecordingAnalytics& Analytics(engine::World& w) { return recorded::Analytics(w); }

TEST(Simulation, EveryStarterLevelIsPlayedToItsLandingByTheBot) {
  for (int level = 1; level <= 5; ++level) {
    SimOptions o;
    o.level = level;
    o.seed = 11;
    bool reported = false;
    const SimRunResult r = RunSimulator(o).RunOnce(
        0, [&](engine::World& w, const SimRunResult&) { reported = Analytics(w).Has("win_" + std::to_string(level)); });
    EXPECT_EQ(r.outcome, "win") << "level " << level << " " << r.error;
    EXPECT_TRUE(r.landed) << "level " << level;
    EXPECT_TRUE(reported) << "level " << level;
    EXPECT_GE(r.size, 0.7f) << "level " << level;
    EXPECT_GT(r.frames, 60) << "level " << level;
  }
}

TEST(Simulation, ABlobShrunkBelowItsMinimumLosesTheRun) {
  SimOptions o;
  o.level = 9;  // two pads across the road, 0.2 each
  o.bot = false;
  o.assetRoots = runtest::Roots();
  // The level's pads are a test type. RunWorld registers it by itself, but this test does not
  // build one, so it must be done before the run loads the level.
  runtest::RegisterTestTypes();
  bool reported = false;
  const SimRunResult r = RunSimulator(o).RunOnce(0, [&](engine::World& w, const SimRunResult&) {
    reported = Analytics(w).Has("lose_9") && !Analytics(w).Has("win_9");
  });
  EXPECT_EQ(r.outcome, "lose") << r.error;
  EXPECT_FALSE(r.landed);
  // Two pads of 0.2 take the blob from 1.0 to 0.6.
  EXPECT_NEAR(r.size, 0.6f, 1e-5f);
  EXPECT_TRUE(reported);
}

TEST(Simulation, AWonRunReportsTheWinAndTheNextLevel) {
  SimOptions o;
  o.level = 7;  // two plain roads, then the finish gates the bot steers through
  o.assetRoots = runtest::Roots();
  int savedLevel = 0;
  bool reported = false;
  const SimRunResult r = RunSimulator(o).RunOnce(0, [&](engine::World& w, const SimRunResult&) {
    reported = Analytics(w).Has("win_7");
    savedLevel = Profile::Instance()->Level();
  });
  EXPECT_EQ(r.outcome, "win");
  EXPECT_TRUE(r.landed);
  // The expected reward is worked out again from the final size, so it holds for whatever size the
  // bot finishes with.
  EXPECT_EQ(r.earnedGem, static_cast<int>(engine::RoundHalfToEven(r.size * 100.0)));
  EXPECT_TRUE(reported);
  EXPECT_EQ(savedLevel, 8);
}

TEST(Simulation, TheSameSeedGivesTheSameRunAndAFrameLimitIsATimeout) {
  SimOptions o;
  o.level = 3;
  o.seed = 5;
  // Comparing the full JSON text catches a difference in any reported value, not just in the
  // outcome.
  const std::string a = RunSimulator(o).RunOnce(0).ToJson("auto").dump();
  const std::string b = RunSimulator(o).RunOnce(0).ToJson("auto").dump();
  EXPECT_EQ(a, b);
  // Too few frames to finish, so the run must stop at exactly this count.
  o.maxFrames = 100;
  const SimRunResult t = RunSimulator(o).RunOnce(0);
  EXPECT_EQ(t.outcome, "timeout");
  EXPECT_EQ(t.frames, 100);
}

}  // namespace
