/*
 * Checks EvaluateEase against a table of known curve values, then checks the ends, the clamping
 * and the names of the whole Ease enumeration. EnumNamesOf supplies the names, indexed by
 * enumerator value, both for failure messages and for walking through all eases without listing
 * them.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/tween/Ease.h"

using namespace engine;

namespace {

// One row of the table: an ease and its expected output at the three sample points.
struct EaseCase {
  Ease ease;
  float at25, at50, at75;  // Penner's formulas (b = 0, c = 1, d = 1) at t = 0.25, 0.5, 0.75
};

}  // namespace

TEST(Ease, MatchesThePennerFormulasAtKnownPoints) {
  // The values follow from the curves: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and InCubic is
  // 0.25 cubed = 0.015625. They are rounded to seven decimals, hence the small tolerance below.
  const EaseCase cases[] = {
      {Ease::Linear, 0.2500000f, 0.5000000f, 0.7500000f},       {Ease::InOutSine, 0.1464466f, 0.5000000f, 0.8535534f},
      {Ease::OutQuad, 0.4375000f, 0.7500000f, 0.9375000f},      {Ease::InOutQuad, 0.1250000f, 0.5000000f, 0.8750000f},
      {Ease::InCubic, 0.0156250f, 0.1250000f, 0.4218750f},      {Ease::InOutCubic, 0.0625000f, 0.5000000f, 0.9375000f},
      {Ease::OutQuart, 0.6835938f, 0.9375000f, 0.9960938f},     {Ease::InOutQuint, 0.0156250f, 0.5000000f, 0.9843750f},
      {Ease::InExpo, 0.0055243f, 0.0312500f, 0.1767767f},       {Ease::InOutExpo, 0.0156250f, 0.5000000f, 0.9843750f},
      {Ease::InOutCirc, 0.0669873f, 0.5000000f, 0.9330127f},    {Ease::OutElastic, 0.9116117f, 1.0156250f, 1.0055243f},
      {Ease::InOutElastic, 0.0119694f, 0.5000000f, 0.9880306f}, {Ease::InBack, -0.0641366f, -0.0876975f, 0.1825903f},
      {Ease::OutBack, 0.8174097f, 1.0876975f, 1.0641366f},      {Ease::InOutBack, -0.0996818f, 0.5000000f, 1.0996818f},
      {Ease::OutBounce, 0.4726562f, 0.7656250f, 0.9726562f},    {Ease::InOutBounce, 0.1171875f, 0.5000000f, 0.8828125f},
  };
  for (const EaseCase& c : cases) {
    const char* name = EnumNamesOf<Ease>().names[static_cast<int>(c.ease)];
    EXPECT_NEAR(EvaluateEase(c.ease, 0.25f), c.at25, 2e-6f) << name;
    EXPECT_NEAR(EvaluateEase(c.ease, 0.5f), c.at50, 2e-6f) << name;
    EXPECT_NEAR(EvaluateEase(c.ease, 0.75f), c.at75, 2e-6f) << name;
  }
  // Back-out passes its end value and settles back.
  EXPECT_GT(EvaluateEase(Ease::OutBack, 0.5f), 1.0f);
}

TEST(Ease, EveryEaseStartsAtZeroEndsExactlyAtOneAndClampsItsInput) {
  const EnumNames& names = EnumNamesOf<Ease>();
  // Holds while InOutBounce is the last enumerator. An ease added after it, or a missing name,
  // stops the test here before the loop uses the names.
  ASSERT_EQ(names.count, static_cast<size_t>(Ease::InOutBounce) + 1);
  for (size_t i = 0; i < names.count; ++i) {
    Ease e = static_cast<Ease>(i);
    // Compared exactly, not within a tolerance, so a finished tween can land on its end value
    // without rounding error.
    EXPECT_EQ(EvaluateEase(e, 0.0f), 0.0f) << names.names[i];
    EXPECT_EQ(EvaluateEase(e, 1.0f), 1.0f) << names.names[i];
    EXPECT_EQ(EvaluateEase(e, -0.5f), 0.0f) << names.names[i];
    EXPECT_EQ(EvaluateEase(e, 1.5f), 1.0f) << names.names[i];
  }
}

TEST(Ease, NamesMatchTheEnumerationSoAssetsCanNameEases) {
  const EnumNames& names = EnumNamesOf<Ease>();
  EXPECT_STREQ(names.names[static_cast<int>(Ease::Linear)], "Linear");
  EXPECT_STREQ(names.names[static_cast<int>(Ease::OutQuad)], "OutQuad");
  EXPECT_STREQ(names.names[static_cast<int>(Ease::InOutBack)], "InOutBack");
  EXPECT_STREQ(names.names[static_cast<int>(Ease::OutBounce)], "OutBounce");
  // The ease that tweens get when none is set; other tests count on its shape for their midway
  // values.
  EXPECT_EQ(DEFAULT_EASE, Ease::OutQuad);
}
