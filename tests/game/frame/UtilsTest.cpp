/*
 * Tests weighted draws and a few small helpers: random signs, random points in a triangle, setting
 * a layer down a tree, and the toast. RandomPercent turns weights into a list that repeats each
 * index by its weight and draws from that list, so the list is compared exactly and the draws by
 * frequency. The statistical checks use sample sizes and tolerances wide enough that chance alone
 * should rarely break them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/RecordingToast.h"
#include "engine/services/Services.h"
#include "game/frame/RandomPercent.h"
#include "game/frame/Utils.h"
#include "tests/support/Recorded.h"

using Zentrik::RandomPercent;
using Zentrik::Utils;

TEST(RandomPercentTest, EachIndexIsRepeatedAsOftenAsItsWeight) {
  struct Case {
    std::vector<int> weights;
    std::vector<int> data;
  };
  // Weights on the left, list on the right. {2, 0, 1} gives index 0 twice, index 1 not at all and
  // index 2 once; a negative weight counts like zero.
  const Case cases[] = {
      {{2, 0, 1}, {0, 0, 2}}, {{3}, {0, 0, 0}}, {{0, -1, 2}, {2, 2}}, {{1, 1, 1}, {0, 1, 2}}, {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(RandomPercent(c.weights).data, c.data);
}

TEST(RandomPercentTest, DrawsFollowTheWeightsAndNeverAZeroWeight) {
  engine::World world;
  RandomPercent pick({2, 0, 1});
  int counts[3] = {0, 0, 0};
  // With 30000 draws the frequency strays by about sqrt(2/9 / 30000) = 0.0027, so the tolerance of
  // 0.015 is more than five times that.
  const int n = 30000;
  for (int i = 0; i < n; ++i) {
    int v = pick.RandomValue();
    ASSERT_TRUE(v >= 0 && v <= 2);
    ++counts[v];
  }
  EXPECT_EQ(counts[1], 0);
  EXPECT_NEAR(counts[0] / double(n), 2.0 / 3.0, 0.015);
  EXPECT_NEAR(counts[2] / double(n), 1.0 / 3.0, 0.015);
}

TEST(RandomPercentTest, ASinglePositiveWeightAlwaysAnswersItsIndex) {
  engine::World world;
  RandomPercent pick({0, 0, 5, 0});
  for (int i = 0; i < 200; ++i) ASSERT_EQ(pick.RandomValue(), 2);
}

TEST(RandomPercentTest, WithoutAPositiveWeightADrawIsLoggedAndAnswersZero) {
  engine::World world;
  engine::LogCapture cap;
  // 0 is also an ordinary index, so the log line is what tells this answer from a real draw.
  EXPECT_EQ(RandomPercent({0, 0}).RandomValue(), 0);
  EXPECT_EQ(cap.CountContaining("RandomPercent: no positive weight"), 1);
}

TEST(UtilsTest, RandomSignIsMinusOneOrOneAndBothOccur) {
  engine::World world;
  int minus = 0, plus = 0;
  for (int i = 0; i < 2000; ++i) {
    int s = Utils::RandomSign();
    ASSERT_TRUE(s == -1 || s == 1) << s;
    (s < 0 ? minus : plus)++;
  }
  EXPECT_NEAR(minus / 2000.0, 0.5, 0.05);
  EXPECT_GT(plus, 0);
}

TEST(UtilsTest, RandomWithinADegenerateTriangleAnswersItsPoint) {
  engine::World world;
  engine::Vec2 p{3.5f, -2};
  for (int i = 0; i < 100; ++i) {
    engine::Vec2 q = Utils::RandomWithinTriangle({p, p, p});
    // With three equal corners the result is the point times the sum of the corner weights, so it
    // comes back only if they add up to 1.
    EXPECT_NEAR(q.x, p.x, 1e-5f);
    EXPECT_NEAR(q.y, p.y, 1e-5f);
  }
}

TEST(UtilsTest, RandomWithinATriangleStaysInsideAndCentresOnTheCentroid) {
  engine::World world;
  engine::Vec2 a{0, 0}, b{4, 0}, c{0, 2};
  engine::Vec2 sum{0, 0};
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    engine::Vec2 q = Utils::RandomWithinTriangle({a, b, c});
    ASSERT_GE(q.x, -1e-5f);
    ASSERT_GE(q.y, -1e-5f);
    // The slanted side runs from (4, 0) to (0, 2), where x / 4 + y / 2 is 1; inside, the sum is
    // smaller. The slack is for float rounding.
    ASSERT_LE(q.x / 4 + q.y / 2, 1 + 1e-5f);
    sum += q;
  }
  // The centroid of a uniform draw over the area (a draw crowding a corner would miss it).
  EXPECT_NEAR(sum.x / n, 4.0f / 3, 0.03f);
  // The centroid is the mean of the corners: x = (0 + 4 + 0) / 3 and y = (0 + 0 + 2) / 3.
  EXPECT_NEAR(sum.y / n, 2.0f / 3, 0.02f);
}

TEST(UtilsTest, SetLayerRecursivelyReachesEveryDescendantAndIgnoresNone) {
  engine::World world;
  world.scenes().CreateScene("Shop");
  engine::GameObject& root = world.CreateObject("Skin");
  engine::GameObject& body = world.CreateObject("Body", &root.transform());
  // Two levels below the root, so a version that stops at the direct children would miss it.
  engine::GameObject& head = world.CreateObject("Head", &body.transform());
  engine::GameObject& arm = world.CreateObject("Arm", &root.transform());
  engine::GameObject& outside = world.CreateObject("Outside");

  Utils::SetLayerRecursively(&root, 5);
  for (engine::GameObject* g : {&root, &body, &head, &arm}) EXPECT_EQ(g->layer(), 5) << g->name();
  EXPECT_EQ(outside.layer(), 0);
  // A null root has to be accepted; returning from this call is the whole check.
  Utils::SetLayerRecursively(nullptr, 5);
}

TEST(UtilsTest, ToastHandsTheMessageToThePlatformToastOnTheDesktop) {
  engine::World world;
  EXPECT_FALSE(Utils::MobilePlatform());
  Utils::Toast("No AD available");
  // On the desktop the message goes to the world's toast service, here the recording one.
  auto& toast = recorded::Toast(world);
  EXPECT_EQ(toast.messages(), (std::vector<std::string>{"No AD available"}));
}
