/*
 * Plays the first five levels and one later level as single runs and checks their outcome and
 * tallies. Play builds a fresh simulator for each level and seed, so no run depends on another.
 * With the bot steering each starter level must be won, and without it at least one must be lost,
 * which shows that steering matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/tools/RunSimulator.h"

namespace {

constexpr int STARTER_LEVELS = 5;

SimRunResult Play(int level, uint64_t seed, bool bot) {
  SimOptions o;
  o.level = level;
  o.seed = seed;
  o.bot = bot;
  return RunSimulator(o).RunOnce(0);
}

}  // namespace

TEST(StarterLevelRuns, TheBotWinsEveryStarterLevelThroughItsFinishLanding) {
  for (int level = 1; level <= STARTER_LEVELS; ++level) {
    for (uint64_t seed : {1u, 2u, 3u}) {
      const SimRunResult r = Play(level, seed, true);
      EXPECT_EQ(r.outcome, "win") << "level " << level << " seed " << seed << " " << r.error;
      // With 6 gems and an xCount of 3 the earnings below must reach 2 * 6 + 10 * 2 = 32.
      EXPECT_TRUE(r.landed) << "level " << level << " seed " << seed;
      // What the run collected adds up with its earnings: 2 per gem, 10 per balloon passed.
      EXPECT_GE(r.earnedGem, 2 * r.gems + 10 * (r.xCount - 1)) << "level " << level;
      EXPECT_LE(r.partsRegained, r.partsLost) << "level " << level;
    }
  }
}

TEST(StarterLevelRuns, ABlobThatNeverSteersLosesAtLeastOneStarterLevel) {
  int lost = 0;
  for (int level = 1; level <= STARTER_LEVELS; ++level) {
    const SimRunResult r = Play(level, 1, false);
    // An outcome that is neither a win nor a loss would otherwise slip through as a level not
    // lost.
    ASSERT_TRUE(r.outcome == "win" || r.outcome == "lose") << "level " << level << " " << r.outcome << " " << r.error;
    if (r.outcome == "lose") {
      ++lost;
      EXPECT_FALSE(r.landed);
      EXPECT_LT(r.size, 0.7f);
      EXPECT_GT(r.partsLost, 0);
    }
  }
  EXPECT_GE(lost, 1);
}

TEST(StarterLevelRuns, EachLineTellsTheMultiplierThePartsTheGemsAndTheKeys) {
  // Level 11 has a key, gems, blob pieces after its obstacles and a balloon finish.
  const SimRunResult r = Play(11, 1, true);
  ASSERT_EQ(r.outcome, "win") << r.error;
  const nlohmann::json line = r.ToJson("auto");
  for (const char* field : {"xCount", "partsLost", "partsRegained", "gems", "keys"})
    EXPECT_TRUE(line.contains(field)) << field;
  // The multiplier is 1 before the first balloon, so more than 1 means that at least one was
  // passed.
  EXPECT_GT(line["xCount"].get<int>(), 1);
  EXPECT_GT(line["gems"].get<int>(), 0);
  EXPECT_EQ(line["keys"].get<int>(), 1);
}
