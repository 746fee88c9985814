/*
 * Covers the choice of the main light and the layout values of a text block. Light::main depends
 * on type, creation order and enabled state, so the test removes candidates one at a time. The
 * TextMesh values are read back after changing its public fields or calling SetText.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Light.h"
#include "engine/render/TextMesh.h"

using namespace engine;

TEST(Light, MainPrefersTheFirstEnabledDirectionalLight) {
  World w;
  w.scenes().CreateScene("Test");
  EXPECT_EQ(Light::main(), nullptr);
  Light& lamp = w.CreateObject("Lamp").AddComponent<Light>();
  lamp.type = LightType::Point;
  Light& sun = w.CreateObject("Sun").AddComponent<Light>();
  Light& moon = w.CreateObject("Moon").AddComponent<Light>();
  // The lamp was created first but is a point light, so it wins only once both directional lights
  // are out. Directional is the default type.
  EXPECT_EQ(Light::main(), &sun);
  sun.gameObject().SetActive(false);
  EXPECT_EQ(Light::main(), &moon);
  moon.SetEnabled(false);
  EXPECT_EQ(Light::main(), &lamp);
  // It shines along its object's forward axis.
  moon.transform().SetRotation(Euler(90, 0, 0));
  EXPECT_NEAR(moon.direction().y, -1.0f, 1e-5f);
}

TEST(TextMesh, AnchorsAlignmentAndLinesGiveTheLayoutOfTheTextBlock) {
  World w;
  w.scenes().CreateScene("Test");
  TextMesh& t = w.CreateObject("X").AddComponent<TextMesh>();
  struct Case {
    TextAnchor anchor;
    Vec2 pivot;
  };
  for (Case c : {Case{TextAnchor::UpperLeft, {0, 1}}, Case{TextAnchor::UpperRight, {1, 1}},
                 Case{TextAnchor::MiddleCenter, {0.5f, 0.5f}}, Case{TextAnchor::LowerLeft, {0, 0}},
                 Case{TextAnchor::LowerCenter, {0.5f, 0}}}) {
    t.anchor = c.anchor;
    EXPECT_EQ(t.AnchorPivot(), c.pivot) << static_cast<int>(c.anchor);
  }
  // The anchor is still LowerCenter, with pivot x 0.5, so the 1 comes from the alignment alone.
  t.alignment = TextAlignment::Right;
  EXPECT_FLOAT_EQ(t.AlignmentFactor(), 1.0f);
  t.SetText("X5\nbonus\n");
  // A trailing newline opens one more, empty line: two newlines make three lines.
  EXPECT_EQ(t.Lines(), (std::vector<std::string>{"X5", "bonus", ""}));
  EXPECT_FLOAT_EQ(t.lineHeight(), 1.3f);  // default font size 13 at characterSize 1
  t.fontSize = 40;
  t.characterSize = 0.5f;
  // Both heights equal fontSize * characterSize / 10: here 40 * 0.5 / 10 = 2.
  EXPECT_FLOAT_EQ(t.lineHeight(), 2.0f);
}
