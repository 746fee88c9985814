// Exact overlap tests between world shapes: separating axes for boxes, closest point for a box
// and a sphere, distance for spheres. Touching is not overlap.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/WorldShape.h"

using namespace engine;

namespace {

WorldShape Box(Vec3 c, Vec3 half, Vec3 eulerDeg = Vec3(0.0f)) { return WorldShape::MakeBox(c, Euler(eulerDeg), half); }
WorldShape Ball(Vec3 c, float r) { return WorldShape::MakeSphere(c, r); }

struct ShapeCase {
  const char* what;
  WorldShape a;
  WorldShape b;
  bool overlap;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class ShapeOverlap : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeOverlap, AnswersTheSameInBothOrders) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(ShapesOverlap(c.a, c.b), c.overlap);
  EXPECT_EQ(ShapesOverlap(c.b, c.a), c.overlap);
}

const Vec3 ONE(1.0f);
constexpr float S = 0.70710678f;  // sin 45

INSTANTIATE_TEST_SUITE_P(
    Cases, ShapeOverlap,
    ::testing::Values(
        // Boxes, face axes.
        ShapeCase{"boxes apart on x", Box({2.5f, 0, 0}, ONE), Box({0, 0, 0}, ONE), false},
        ShapeCase{"boxes sharing a face only", Box({2, 0, 0}, ONE), Box({0, 0, 0}, ONE), false},
        ShapeCase{"boxes overlapping by a sliver", Box({1.999f, 0, 0}, ONE), Box({0, 0, 0}, ONE), true},
        ShapeCase{"box inside box", Box({0.1f, 0.2f, 0}, Vec3(0.1f)), Box({0, 0, 0}, ONE), true},
        ShapeCase{"flat box through a box", Box({0, 0, 0}, {3, 0, 3}), Box({0, 0.5f, 0}, ONE), true},
        // A box turned 45 degrees about y reaches sqrt(2) along x with its edge.
        ShapeCase{"turned box edge short of a face", Box({2.45f, 0, 0}, ONE, {0, 45, 0}), Box({0, 0, 0}, ONE), false},
        ShapeCase{"turned box edge into a face", Box({2.45f, 0, 0}, ONE, {0, 45, 0}), Box({0, 0, 0}, {1.1f, 1, 1}),
                  true},
        // Edge against edge: a ridge along z under a ridge along x; only their cross product
        // (the y axis) separates them.
        ShapeCase{"crossed ridges apart", Box({0, 0, 0}, ONE, {0, 0, 45}), Box({0, 4 * S + 0.05f, 0}, ONE, {45, 0, 0}),
                  false},
        ShapeCase{"crossed ridges through each other", Box({0, 0, 0}, ONE, {0, 0, 45}),
                  Box({0, 4 * S - 0.05f, 0}, ONE, {45, 0, 0}), true},
        ShapeCase{"parallel boxes far along a shared axis", Box({0, 0, 0}, ONE, {0, 30, 0}),
                  Box({0, 5, 0}, ONE, {0, 30, 0}), false},
        // Box and sphere.
        ShapeCase{"sphere off a face", Ball({1.6f, 0, 0}, 0.5f), Box({0, 0, 0}, ONE), false},
        ShapeCase{"sphere touching a face", Ball({1.5f, 0, 0}, 0.5f), Box({0, 0, 0}, ONE), false},
        ShapeCase{"sphere into a face", Ball({1.45f, 0, 0}, 0.5f), Box({0, 0, 0}, ONE), true},
        ShapeCase{"sphere near a corner but outside it", Ball({1.3f, 1.3f, 1.3f}, 0.5f), Box({0, 0, 0}, ONE), false},
        ShapeCase{"sphere over a corner", Ball({1.25f, 1.25f, 1.25f}, 0.5f), Box({0, 0, 0}, ONE), true},
        ShapeCase{"point inside a box", Ball({0.5f, 0, 0}, 0.0f), Box({0, 0, 0}, ONE), true},
        // Inside the turned box's axis-aligned bounds, outside the box itself.
        ShapeCase{"sphere in the bounds of a turned box", Ball({1.2f, 0, 1.2f}, 0.1f), Box({0, 0, 0}, ONE, {0, 45, 0}),
                  false},
        ShapeCase{"sphere inside a turned box", Ball({0.9f, 0, 0.3f}, 0.1f), Box({0, 0, 0}, ONE, {0, 45, 0}), true},
        // Spheres.
        ShapeCase{"spheres apart", Ball({0, 0, 0}, 1), Ball({2.1f, 0, 0}, 1), false},
        ShapeCase{"spheres touching", Ball({0, 0, 0}, 1), Ball({0, 2, 0}, 1), false},
        ShapeCase{"spheres overlapping", Ball({0, 0, 0}, 1), Ball({1.2f, 1.2f, 0}, 1), true}));

TEST(WorldShape, BoundsOfATurnedBoxEncloseItsCorners) {
  WorldShape b = Box({1, 2, 3}, {1, 2, 0.5f}, {0, 45, 0});
  Aabb box = b.bounds();
  EXPECT_NEAR(box.max.x - 1, (1 + 0.5f) * S, 1e-5f);
  EXPECT_NEAR(box.max.y - 2, 2, 1e-5f);
  EXPECT_NEAR(box.max.z - 3, (1 + 0.5f) * S, 1e-5f);
  EXPECT_NEAR(box.min.x - 1, -(1 + 0.5f) * S, 1e-5f);
}

// A point that lies inside both boxes proves they overlap, so sampling one box's interior can
// only find misses of the separating-axis test, never invent them.
TEST(WorldShape, BoxTestNeverMissesAnOverlapFoundBySampling) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> pos(-2.0f, 2.0f), ext(0.1f, 1.5f), ang(0.0f, 360.0f), unit(-1.0f, 1.0f);
  auto inside = [](const WorldShape& b, const Vec3& p) {
    Vec3 d = p - b.center;
    return std::fabs(Dot(d, b.axes[0])) < b.halfExtents.x && std::fabs(Dot(d, b.axes[1])) < b.halfExtents.y &&
           std::fabs(Dot(d, b.axes[2])) < b.halfExtents.z;
  };
  int overlapping = 0, separated = 0;
  for (int trial = 0; trial < 400; ++trial) {
    WorldShape a = Box({pos(rng), pos(rng), pos(rng)}, {ext(rng), ext(rng), ext(rng)}, {ang(rng), ang(rng), ang(rng)});
    WorldShape b = Box({pos(rng), pos(rng), pos(rng)}, {ext(rng), ext(rng), ext(rng)}, {ang(rng), ang(rng), ang(rng)});
    bool sampledCommonPoint = false;
    for (int s = 0; s < 4000 && !sampledCommonPoint; ++s) {
      Vec3 p = a.center + a.axes[0] * (unit(rng) * a.halfExtents.x) + a.axes[1] * (unit(rng) * a.halfExtents.y) +
               a.axes[2] * (unit(rng) * a.halfExtents.z);
      sampledCommonPoint = inside(b, p);
    }
    bool sat = BoxesOverlap(a, b);
    if (sampledCommonPoint) {
      EXPECT_TRUE(sat) << "trial " << trial;
    }
    (sat ? overlapping : separated)++;
  }
  // The random boxes cover both answers, so the check above is not vacuous.
  EXPECT_GT(overlapping, 50);
  EXPECT_GT(separated, 50);
}

}  // namespace
