#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/track/CurvePath.h"
#include "game/track/LinearPath.h"
#include "tests/support/ExpectNear.h"

using engine::Vec3;

namespace {

using testsupport::ExpectNear;

TEST(LinearPath, AStretchIsCutIntoEqualStepsOfAtMostTheSpacingWithBothEnds) {
  struct Case {
    Vec3 to;
    std::vector<float> z;  // expected samples along +Z
  };
  for (const Case& c :
       {Case{{0, 0, 1.2f}, {0, 0.4f, 0.8f, 1.2f}}, Case{{0, 0, 1.0f}, {0, 0.5f, 1.0f}}, Case{{0, 0, 0.0f}, {0}}}) {
    RoadCreator::LinearPath stretch;
    stretch.Create({{0, 0, 0}, c.to}, 0.5f, 10.0f);
    ASSERT_EQ(stretch.EvenlyPoints().size(), c.z.size()) << c.to.z;
    ASSERT_EQ(stretch.Tangents().size(), c.z.size());
    for (size_t i = 0; i < c.z.size(); ++i) {
      ExpectNear(stretch.EvenlyPoints()[i], {0, 0, c.z[i]});
      // A stretch of length 0 has no direction: its one tangent is zero, not NaN.
      ExpectNear(stretch.Tangents()[i], c.to.z > 0 ? Vec3(0, 0, 1) : Vec3(0, 0, 0));
    }
  }
  // The point lookup is not clamped.
  RoadCreator::LinearPath stretch;
  stretch.Create({{0, 0, 0}, {0, 0, 2}}, 0.5f, 10.0f);
  ExpectNear(stretch.GetPointAtTime(1.5f), {0, 0, 3});
}

TEST(CurvePath, TheCornerSamplerStepsThroughChordsCountedFromThePlainSumOfItsPoints) {
  // P0 (0,0,0), P1 (0,0,4), P2 (4,0,4): S = P0 + P1 + P2 = (4,0,8), |P0 - S| + |P2 - S| = 12.944,
  // so a resolution of 0.02 walks ceil(12.944 * 0.02 * 10) = 3 chords (the mean of the points
  // would give 2). Samples lie 0.5 apart along the chords B(0) B(1/3) B(2/3) B(1).
  RoadCreator::CurvePath corner;
  corner.Create({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}}, 0.5f, 0.02f);
  const std::vector<Vec3> expected{{0, 0, 0},
                                   {0.09806f, 0, 0.49029f},
                                   {0.19612f, 0, 0.98058f},
                                   {0.29417f, 0, 1.47087f},
                                   {0.39223f, 0, 1.96116f},
                                   {0.60974f, 0, 2.38752f},
                                   {0.96330f, 0, 2.74108f},
                                   {1.31685f, 0, 3.09463f},
                                   {1.67040f, 0, 3.44818f},
                                   {2.11917f, 0, 3.62383f},
                                   {2.60946f, 0, 3.72189f},
                                   {3.09975f, 0, 3.81995f},
                                   {3.59004f, 0, 3.91801f}};
  const auto& s = corner.EvenlyPoints();
  ASSERT_EQ(s.size(), expected.size());
  for (size_t i = 0; i < s.size(); ++i) ExpectNear(s[i], expected[i]);
  // The end point itself is not added.
  EXPECT_LT(engine::Distance(s.back(), {4, 0, 4}), 0.5f);

  // The first tangent is B'(0) as it is; the others are normalised B'(t + over / spacing).
  const auto& tangents = corner.Tangents();
  ASSERT_EQ(tangents.size(), s.size());
  ExpectNear(tangents[0], {0, 0, 8});
  ExpectNear(tangents[1], {0.80333f, 0, -0.59553f});
  ExpectNear(tangents[4], {0.98820f, 0, 0.15318f});

  ExpectNear(corner.GetPointOnCurve(0.5f), {1, 0, 3});
  ExpectNear(corner.GetPointAtTime(0.5f), {1, 0, 3});
}

// Corners are sampled once per process and handed out again: any input that differs must give
// its own samples, the same inputs the very same ones.
TEST(CurvePath, ACornerBuiltAgainTakesTheSameSamplesAndAnyChangedInputIsWalkedAnew) {
  struct Corner {
    std::vector<Vec3> points;
    float spacing, resolution;
  };
  const Corner base{{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}}, 0.5f, 0.02f};
  const Corner changed[] = {
      {{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}}, 0.25f, 0.02f},    // spacing
      {{{0, 0, 0}, {0, 0, 4}, {4, 0, 4}}, 0.5f, 0.03f},     // resolution: 4 chords instead of 3
      {{{0, 0, 0}, {0, 0, 4.5f}, {4, 0, 4}}, 0.5f, 0.02f},  // the control point
      {{{0, 0, 0.1f}, {0, 0, 4}, {4, 0, 4}}, 0.5f, 0.02f},  // the start
      {{{0, 0, 0}, {0, 0, 4}, {4, 0, 4.5f}}, 0.5f, 0.02f},  // the end
  };
  auto build = [](const Corner& c) {
    RoadCreator::CurvePath corner;
    corner.Create(c.points, c.spacing, c.resolution);
    return std::make_pair(corner.EvenlyPoints(), corner.Tangents());
  };
  const auto first = build(base);
  EXPECT_EQ(build(base), first);
  for (const Corner& c : changed) {
    SCOPED_TRACE(testing::Message() << c.points[0].z << " " << c.points[1].z << " " << c.points[2].z << " " << c.spacing
                                    << " " << c.resolution);
    const auto samples = build(c);
    EXPECT_NE(samples.first, first.first);
    EXPECT_EQ(build(c), samples);
    // Consecutive samples lie about spacing apart along the chords: what was sampled for this corner.
    for (size_t i = 1; i + 1 < samples.first.size(); ++i)
      EXPECT_LE(engine::Distance(samples.first[i], samples.first[i + 1]), c.spacing + 1e-4f);
  }
}

TEST(CurvePath, WithFewerThanThreeControlPointsItProducesNoSamples) {
  RoadCreator::CurvePath corner;
  corner.Create({{0, 0, 0}, {0, 0, 4}}, 0.5f, 10.0f);
  EXPECT_TRUE(corner.EvenlyPoints().empty());
  EXPECT_TRUE(corner.Tangents().empty());
}

}  // namespace
