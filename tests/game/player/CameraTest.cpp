/*
 * Checks how CameraController follows an anchor and how CamShake starts, bounds and ends a shake.
 * Chase covers a share of the gap equal to 50 times the smoothed frame time, at most all of it, so
 * the follow tests first run frames of a chosen length and then call Chase by hand. ChaseImmediate
 * skips the easing and also works while chasing is disabled.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/player/CamShake.h"
#include "game/player/CameraController.h"

using engine::Quat;
using engine::Vec3;

namespace {

struct Follow : ::testing::Test {
  engine::World world;
  CameraController* cam = nullptr;
  engine::GameObject* anchor = nullptr;

  Follow() {
    world.scenes().CreateScene("Test");
    cam = &world.CreateObject("Camera").AddComponent<CameraController>();
    anchor = &world.CreateObject("Anchor");
    anchor->transform().SetPositionAndRotation({6, 0, 12}, engine::Euler(0, 90, 0));
  }
  // Frames of dt so the smoothed frame time settles on dt.
  void Frames(double dt) {
    // Ten frames are more than the eight that the smoothed time averages, so nothing of an earlier
    // frame length remains.
    for (int i = 0; i < 10; ++i) world.RunFrame(dt);
  }
  Vec3 Pos() { return cam->transform().position(); }
};

TEST_F(Follow, At60FramesASecondEachChaseCoversFiveSixthsOfTheGap) {
  Frames(1.0 / 60.0);
  cam->Chase(anchor->transform());
  // 50 / 60 is 5/6, so from the origin the camera goes to 6 * 5/6 = 5 and 12 * 5/6 = 10. A sixth
  // of the 90 degree turn, 15 degrees, is left.
  EXPECT_NEAR(Pos().x, 5.0f, 1e-4f);
  EXPECT_NEAR(Pos().z, 10.0f, 1e-4f);
  const float angle = engine::Angle(cam->transform().rotation(), anchor->transform().rotation());
  EXPECT_NEAR(angle, 90.0f / 6.0f, 0.05f);
}

// The chase eases by the smoothed frame time: one slow frame after steady ones moves the camera
// by the average of the recent frames (0.0183 s: 92% of the gap), not by its own 0.03 s (a snap).
TEST_F(Follow, OneSlowFrameEasesByTheSmoothedFrameTimeNotItsOwn) {
  Frames(1.0 / 60.0);
  world.RunFrame(0.03);
  // Confirms the premise first: seven frames of 1/60 s and the slow one, averaged over eight.
  ASSERT_NEAR(engine::Time::smoothDeltaTime(), (7.0f / 60.0f + 0.03f) / 8.0f, 1e-6f);
  cam->Chase(anchor->transform());
  EXPECT_NEAR(Pos().x, 6.0f * 50.0f * engine::Time::smoothDeltaTime(), 1e-4f);
  EXPECT_LT(Pos().x, 5.9f);
}

TEST_F(Follow, AFrameOf20MillisecondsOrLongerSnapsOntoTheTarget) {
  // 0.02 s is the exact limit, as 50 * 0.02 = 1; at 0.05 s the product is 2.5 and the camera must
  // still stop on the target. It goes back to the origin each time so that there is a gap to
  // close.
  for (double dt : {0.02, 0.05}) {
    cam->transform().SetPositionAndRotation({0, 0, 0}, engine::QuatIdentity());
    Frames(dt);
    cam->Chase(anchor->transform());
    EXPECT_NEAR(engine::Distance(Pos(), {6, 0, 12}), 0.0f, 1e-4f) << dt;
    EXPECT_NEAR(engine::Angle(cam->transform().rotation(), anchor->transform().rotation()), 0.0f, 0.05f) << dt;
  }
}

TEST_F(Follow, WhileChaseIsDisabledOnlyChaseImmediateMovesTheCamera) {
  Frames(1.0 / 60.0);
  cam->SetChaseEnable(false);
  cam->Chase(anchor->transform());
  EXPECT_EQ(Pos(), Vec3(0.0f));
  cam->ChaseImmediate(anchor->transform());
  EXPECT_EQ(Pos(), Vec3(6, 0, 12));
  EXPECT_NEAR(engine::Angle(cam->transform().rotation(), anchor->transform().rotation()), 0.0f, 0.01f);
}

TEST_F(Follow, TheOffsetIsInWorldAxesWhateverTheAnchorsFacing) {
  cam->offset = Vec3(0, 5, -8);
  cam->ChaseImmediate(anchor->transform());  // the anchor faces world +X
  // (6, 0, 12) + (0, 5, -8) = (6, 5, 4). Turned with the anchor, the offset would have put the
  // camera at (-2, 5, 12).
  EXPECT_EQ(Pos(), Vec3(6, 5, 4));
  // Brings the smoothed time to 0.02 s, so the single Chase below closes the whole gap and only
  // the offset is under test.
  Frames(0.02);
  anchor->transform().SetPosition({20, 0, 0});
  cam->Chase(anchor->transform());
  EXPECT_NEAR(engine::Distance(Pos(), {20, 5, -8}), 0.0f, 1e-4f);
}

TEST_F(Follow, AFrameTimeOfZeroLeavesTheCameraWhereItWas) {
  cam->transform().SetPositionAndRotation({1, 2, 3}, engine::Euler(10, 20, 0));
  const Quat before = cam->transform().rotation();
  // The share of the gap is then 50 * 0 = 0, so neither position nor rotation may change, although
  // the anchor is far away.
  Frames(0.0);
  cam->Chase(anchor->transform());
  EXPECT_EQ(Pos(), Vec3(1, 2, 3));
  EXPECT_EQ(cam->transform().rotation(), before);
}

TEST(CamShake, AFirstRequestOnlyRearmsTheNextShakesAndPutsTheTransformBack) {
  engine::World world;
  world.scenes().CreateScene("Test");
  engine::GameObject& g = world.CreateObject("Cam");
  g.transform().SetLocalPosition({1, 2, 3});
  CamShake& shake = g.AddComponent<CamShake>();
  world.RunFrames(1);
  shake.shakecamera();
  world.RunFrames(1);
  EXPECT_FALSE(shake.shaketrue);
  EXPECT_FLOAT_EQ(shake.shakeDuration, 1.0f);
  EXPECT_EQ(g.transform().localPosition(), Vec3(1, 2, 3));

  shake.shakecamera();
  world.RunFrames(1);
  const float moved = engine::Distance(g.transform().localPosition(), {1, 2, 3});
  EXPECT_GT(moved, 0.0f);
  // The shift stays within shakeAmount of the resting position; the small extra allows for float
  // rounding.
  EXPECT_LE(moved, shake.shakeAmount + 1e-5f);
  // Together with the frame above this makes 60 frames, or 1 s, and the shake is still on. Two
  // more frames must end it, which leaves room for rounding in the countdown.
  world.RunFrames(59);
  EXPECT_TRUE(shake.shaketrue);  // 1 s at a factor of 1
  world.RunFrames(2);
  EXPECT_FALSE(shake.shaketrue);
  EXPECT_EQ(g.transform().localPosition(), Vec3(1, 2, 3));
}

}  // namespace
