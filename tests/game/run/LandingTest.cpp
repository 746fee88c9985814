/*
 * Follows one landing from the call of Land() to the win. The finish stage is placed relative to
 * the character, the character is attached to it and flies to its origin, and halfway there the
 * view passes to the stage's camera.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "game/player/CameraController.h"
#include "game/track/FinishStage.h"
#include "tests/game/run/RunFixture.h"

using engine::Vec3;
using GameState = Gameplay::GameState;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
  EXPECT_NEAR(engine::Distance(a, b), 0.0f, eps) << a.x << "," << a.y << "," << a.z;
}

TEST(GameplayLanding, TheFlightToTheStageTakesItsDistanceOverTheSpeedThenWins) {
  runtest::RunWorld r(7);
  ASSERT_TRUE(r.Start());
  r.backend.RunFrames(30);
  Gameplay& g = r.game();
  // Taken before Land(), which changes the character's parent: 10 below and 35 ahead in the
  // character's own space.
  const Vec3 expectedStage = r.character().transform().TransformPoint({0, -10, 35});
  // Moved off centre so that its return to zero by the end can be seen.
  r.character().Head()->SetLocalPosition({1.5f, 0.3f, 0});
  g.Land();
  ASSERT_TRUE(g.Finished());
  FinishStage& stage = *g.FinishStage();
  EXPECT_TRUE(stage.gameObject().activeSelf());
  ExpectNear(stage.transform().position(), expectedStage);
  EXPECT_EQ(stage.XText()->text, "X1");
  EXPECT_EQ(r.character().transform().parent(), &stage.transform());
  // Without scaling the offset is about 36.4 units long, so at speed 10 the flight takes about 3.6
  // s, some 218 frames and well under the limit of 600.
  const float flight = engine::Distance(r.character().transform().position(), stage.transform().position()) / g.Speed();
  g.Land();  // harmless
  int frames = 0;
  bool cameraSwitched = false;
  while (g.CurrentState() == GameState::Play && frames < 600) {
    r.backend.RunFrame();
    ++frames;
    if (!cameraSwitched && !g.cameraController->gameObject().activeSelf()) {
      cameraSwitched = true;
      EXPECT_NEAR(frames / 60.0f, flight / 2, 0.05f);
      EXPECT_FALSE(g.cameraController->ChaseEnable());
      EXPECT_TRUE(stage.FinishCamera()->isActiveAndEnabled());
    }
  }
  EXPECT_EQ(g.CurrentState(), GameState::Win);
  EXPECT_TRUE(cameraSwitched);
  EXPECT_NEAR(frames / 60.0f, flight, 0.05f);
  ExpectNear(r.character().transform().localPosition(), Vec3(0.0f));
  EXPECT_NEAR(r.character().Head()->localPosition().x, 0.0f, 1e-5f);
  EXPECT_NEAR(r.character().Head()->localPosition().y, 0.0f, 1e-5f);
  // The whole log is searched, so a trigger fired after "win" does not matter.
  EXPECT_TRUE(std::find(r.blob().Animator()->triggerLog().begin(), r.blob().Animator()->triggerLog().end(), "win") !=
              r.blob().Animator()->triggerLog().end());
  for (int i = 0; i < BLOB_TYPE_COUNT; ++i) EXPECT_TRUE(r.blob().Muscle(static_cast<BlobType>(i))->alive);
  EXPECT_EQ(g.EarnedGem(), 100);
}

}  // namespace
