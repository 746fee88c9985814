/*
 * Plays series of simulated runs, menus included, and checks the record each run leaves: its
 * outcome, the screens passed, and the gems, keys and skins held afterwards. PlayMeta is the
 * shared path: it hands the options to a RunSimulator, whose callback delivers one record per run
 * in order. The tests differ in their options: a long seeded series, a won run with and without
 * ads, and a lost run with and without ads. Since the profile carries over within a series, a
 * record is judged against the one before it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/tools/RunSimulator.h"
#include "tests/game/run/RunFixture.h"

namespace {

const std::string kPlainLevels = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/meta/fixtures/Run";

// The simulator is a temporary that lives until RunMeta returns, so the callback may hold results
// by reference. Each record is copied, as the callback only gets a const reference.
std::vector<SimRunResult> PlayMeta(SimOptions o) {
  std::vector<SimRunResult> results;
  RunSimulator(std::move(o)).RunMeta([&](const SimRunResult& r) { results.push_back(r); });
  return results;
}

bool Visited(const SimRunResult& r, const std::string& screen) {
  return std::find(r.screensVisited.begin(), r.screensVisited.end(), screen) != r.screensVisited.end();
}

}  // namespace

TEST(MetaSim, TwentyRunsFromLevelOneWalkTheResultsRewardSkinsChestRoomsShopAndRatingWithoutGettingStuck) {
  SimOptions o;
  o.level = 1;
  o.runs = 20;
  o.seed = 3;
  const std::vector<SimRunResult> results = PlayMeta(o);
  ASSERT_EQ(results.size(), 20u);
  // coins and owned hold the totals of the previous run, starting from 0; the other three count
  // the runs that reached a screen.
  int rewardSkins = 0, chestRooms = 0, shopVisits = 0, coins = 0, owned = 0;
  for (const SimRunResult& r : results) {
    SCOPED_TRACE("run " + std::to_string(r.run));
    EXPECT_TRUE(r.outcome == "win" || r.outcome == "lose") << r.outcome << " " << r.error;
    ASSERT_FALSE(r.screensVisited.empty());
    EXPECT_EQ(r.screensVisited.front(), "Result");
    const bool shopped = Visited(r, "Shop");
    // A run without a shop visit may never lower the bank, and one with a visit may lower it by
    // 1500 at most. From 1600 down to 100 passes with the shop (100 + 1500 >= 1600) and fails
    // without it.
    EXPECT_GE(r.coins + (shopped ? 1500 : 0), coins) << "banked gems are only spent in the shop";
    coins = r.coins;
    if (shopped) {
      ++shopVisits;
      EXPECT_EQ(r.screensVisited.back(), "Shop") << "the shop is visited from the next run's home screen";
      // Compared before owned is updated below, so the visit must add a skin to the previous run's
      // total.
      EXPECT_GT(r.skinsOwned, owned) << "each visit unlocks a skin";
    }
    EXPECT_GE(r.skinsOwned, owned);
    owned = r.skinsOwned;
    // The level counts after the run: a win at level 7 gives 7 + 1 = 8 and expects an answer, a
    // loss at 7 stays at 7 and expects none.
    EXPECT_EQ(r.rated, r.level + (r.outcome == "win" ? 1 : 0) >= 8) << "the prompt is answered at level 8";
    if (Visited(r, "RewardSkin")) {
      ++rewardSkins;
      EXPECT_EQ(r.skinProgress, 0.0f) << "the progress starts over for the next skin";
    }
    if (Visited(r, "ChestRoom")) {
      ++chestRooms;
      EXPECT_EQ(r.keys, 0) << "the room's keys were used up";
    }
    const nlohmann::json line = r.ToJson("auto");
    for (const char* field :
         {"coins", "keys", "skinProgress", "screensVisited", "outcome", "earnedGem", "skinsOwned", "rated"})
      EXPECT_TRUE(line.contains(field)) << field;
  }
  EXPECT_GE(rewardSkins, 1);
  EXPECT_GE(chestRooms, 1);
  EXPECT_GE(shopVisits, 1);
}

TEST(MetaSim, WatchingTheAdsBanksFiveTimesTheGemsOfAWonRunInsteadOfOnce) {
  // The same run twice (same seed, same bot): once taking the plain gems, once the ad's five times.
  SimRunResult plain, watched;
  for (const bool watch : {false, true}) {
    SimOptions o;
    o.level = 1;
    o.runs = 1;
    o.watchAds = watch;
    o.assetRoots = {kPlainLevels, std::string(BLOBWAY_SOURCE_DIR) + "/assets",
                    std::string(BLOBWAY_BINARY_DIR) + "/assets"};
    const std::vector<SimRunResult> results = PlayMeta(o);
    ASSERT_EQ(results.size(), 1u);
    (watch ? watched : plain) = results[0];
  }
  ASSERT_EQ(plain.outcome, "win") << plain.error;
  ASSERT_EQ(watched.outcome, "win") << watched.error;
  ASSERT_EQ(watched.earnedGem, plain.earnedGem);
  // With nothing earned the difference below would be 0 in any case and prove nothing. Earning 30,
  // the plain run banks 30 and the watched one 150, which is 4 * 30 more.
  ASSERT_GT(plain.earnedGem, 0);
  // Gems picked up on the road count at once in both; the banked part differs.
  EXPECT_EQ(watched.coins - plain.coins, 4 * plain.earnedGem);
}

TEST(MetaSim, ALostRunIsReplayedOrWithAnAdSkipped) {
  for (const bool watch : {false, true}) {
    SCOPED_TRACE(watch ? "watch" : "skip");
    runtest::RegisterTestTypes();
    SimOptions o;
    o.level = 9;  // two pads across the road shrink the blob below its minimum
    o.runs = 2;
    // Without the bot nobody steers round the pads, so both passes lose the first run.
    o.bot = false;
    o.watchAds = watch;
    o.assetRoots = runtest::Roots();
    const std::vector<SimRunResult> results = PlayMeta(o);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].outcome, "lose");
    EXPECT_EQ(results[0].screensVisited, std::vector<std::string>{"Result"});
    // The second record shows which way the loss was settled: level 9 again, or level 10 after the
    // ad.
    EXPECT_EQ(results[1].level, watch ? 10 : 9);
    EXPECT_EQ(results[0].coins, watch ? 0 : results[0].earnedGem) << "a skipped level banks nothing";
  }
}
