/*
 * Pins down what AnimationCurve returns between, at and beyond its keys. The tests build curves
 * from a key list, the default constructor or a factory, then sample Evaluate, so a change to
 * interpolation, sorting or clamping shows up as a wrong number. A key is written as time, value,
 * incoming tangent, outgoing tangent.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/AnimationCurve.h"

using namespace engine;

TEST(AnimationCurve, TheDefaultCurveIsOneEverywhere) {
  AnimationCurve c;
  for (float t : {-5.0f, 0.0f, 0.3f, 0.5f, 1.0f, 42.0f}) EXPECT_FLOAT_EQ(c.Evaluate(t), 1.0f) << t;
}

TEST(AnimationCurve, ZeroOneZeroWithFlatTangentsPeaksAtTheMiddleAndIsClampedOutside) {
  AnimationCurve c({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 1.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.25f), 0.5f);  // Hermite with flat ends: smoothstep
  // The segment lasts 0.5, so time 0.1 is u = 0.2, and 3u^2 - 2u^3 gives 0.104.
  EXPECT_NEAR(c.Evaluate(0.1f), 3 * 0.04f - 2 * 0.008f, 1e-6f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.75f), c.Evaluate(0.25f));
  EXPECT_FLOAT_EQ(c.Evaluate(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(3.0f), 0.0f);
}

TEST(AnimationCurve, FactoriesAndTangentsShapeTheSegments) {
  AnimationCurve line = AnimationCurve::Linear(1, 2, 3, 6);
  EXPECT_FLOAT_EQ(line.Evaluate(1.5f), 3.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(2.5f), 5.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(0.0f), 2.0f);
  EXPECT_FLOAT_EQ(line.Evaluate(9.0f), 6.0f);

  AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(ease.Evaluate(1.0f), 5.0f);
  EXPECT_LT(ease.Evaluate(0.2f), 1.0f);  // slow start, unlike the straight line's 1.0

  AnimationCurve flat = AnimationCurve::Constant(0, 4, 3);
  EXPECT_FLOAT_EQ(flat.Evaluate(2.0f), 3.0f);

  float inf = std::numeric_limits<float>::infinity();
  // An infinite outgoing tangent turns the segment into a step: it holds 1 until the next key's
  // time, where 5 takes over.
  AnimationCurve step({{0, 1, 0, inf}, {1, 5, 0, 0}});
  EXPECT_FLOAT_EQ(step.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(step.Evaluate(1.0f), 5.0f);

  // An empty key list gives 0, while the default constructor gives 1.
  EXPECT_FLOAT_EQ(AnimationCurve(std::vector<Keyframe>{}).Evaluate(0.5f), 0.0f);
}

TEST(AnimationCurve, KeysGivenOutOfOrderAreSortedByTime) {
  AnimationCurve c({{1, 10, 0, 0}, {0, 0, 0, 0}});
  c.AddKey(0.5f, 7);
  ASSERT_EQ(c.length(), 3u);
  EXPECT_FLOAT_EQ(c.keys()[0].time, 0.0f);
  EXPECT_FLOAT_EQ(c.keys()[1].time, 0.5f);
  EXPECT_FLOAT_EQ(c.Evaluate(0.5f), 7.0f);
  EXPECT_FLOAT_EQ(c.Evaluate(2.0f), 10.0f);
}
