#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "tests/support/ExpectNear.h"

using namespace engine;

namespace {
using testsupport::ExpectNear;
}  // namespace

TEST(Math, RoundHalfToEvenSendsExactHalvesToTheEvenNeighbour) {
  struct Case {
    double in, out;
  };
  for (Case c : {Case{12.5, 12}, Case{37.5, 38}, Case{0.5, 0}, Case{1.5, 2}, Case{-2.5, -2}, Case{2.4999, 2},
                 Case{100.0, 100}, Case{7.51, 8}}) {
    EXPECT_EQ(RoundHalfToEven(c.in), c.out) << c.in;
  }
}

TEST(Math, LookRotationMapsForwardAndUpInTheLeftHandedFrame) {
  Quat q = LookRotation({1, 0, 0}, VEC3_UP);
  ExpectNear(q * VEC3_FORWARD, {1, 0, 0});
  ExpectNear(q * VEC3_UP, {0, 1, 0});
  // Turning to face +X puts the right hand towards -Z.
  ExpectNear(q * VEC3_RIGHT, {0, 0, -1});
  // An up that is not perpendicular to forward is made perpendicular.
  Quat tilted = LookRotation({0, 0, 1}, Normalize(Vec3(0, 1, 1)));
  ExpectNear(tilted * VEC3_UP, {0, 1, 0});
  // Facing along the given up: straight up the view's top points back (-Z), straight down it
  // points ahead (+Z); right stays +X either way.
  for (float y : {1.0f, -1.0f}) {
    Quat vertical = LookRotation({0, y, 0}, VEC3_UP);
    ExpectNear(vertical * VEC3_FORWARD, {0, y, 0});
    ExpectNear(vertical * VEC3_UP, {0, 0, -y});
    ExpectNear(vertical * VEC3_RIGHT, {1, 0, 0});
  }
  // A zero forward gives the identity instead of failing.
  ExpectNear(LookRotation({0, 0, 0}) * VEC3_FORWARD, VEC3_FORWARD);
}

TEST(Math, EulerAppliesZThenXThenYAndReadsBack) {
  ExpectNear(Euler(0, 90, 0) * VEC3_FORWARD, {1, 0, 0});
  ExpectNear(Euler(90, 0, 0) * VEC3_FORWARD, {0, -1, 0});
  ExpectNear(Euler(0, 0, 90) * VEC3_RIGHT, {0, 1, 0});
  // Z first, then X, then Y.
  Quat q = Euler(30, 40, 50);
  Quat manual = AngleAxis(40, VEC3_UP) * AngleAxis(30, VEC3_RIGHT) * AngleAxis(50, VEC3_FORWARD);
  EXPECT_NEAR(std::abs(glm::dot(q, manual)), 1.0f, 1e-5f);
  ExpectNear(ToEuler(q), {30, 40, 50}, 1e-2f);
}

TEST(Math, LerpClampsAndNormalizeHasAThreshold) {
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
  EXPECT_EQ(Normalize(Vec3(0.000001f, 0, 0)), Vec3(0.0f));
  ExpectNear(Normalize(Vec3(0, 3, 4)), {0, 0.6f, 0.8f});
  ExpectNear(Cross(VEC3_FORWARD, VEC3_UP), {-1, 0, 0});
}

TEST(RandomTest, RangesKeepTheirBoundsAndTheSameSeedRepeats) {
  World w1({.seed = 7});
  std::vector<int> first;
  bool sawTop = false;
  for (int i = 0; i < 2000; ++i) {
    int v = Random::Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    if (i < 20) first.push_back(v);
    float f = Random::Range(1.0f, 2.0f);
    ASSERT_GE(f, 1.0f);
    ASSERT_LE(f, 2.0f);
    Vec2 c = Random::InsideUnitCircle();
    ASSERT_LE(glm::length(c), 1.0f + 1e-6f);
    Vec3 s = Random::InsideUnitSphere();
    ASSERT_LE(glm::length(s), 1.0f + 1e-6f);
    sawTop = sawTop || v == 2;
  }
  EXPECT_TRUE(sawTop);
  EXPECT_EQ(Random::Range(5, 5), 5);
  Random::InitState(7);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(Random::Range(0, 3), first[static_cast<size_t>(i)]);
    (void)Random::Range(1.0f, 2.0f);
    (void)Random::InsideUnitCircle();
    (void)Random::InsideUnitSphere();
  }
}
