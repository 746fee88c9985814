#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "tests/game/player/PlayerFixture.h"

using engine::Vec2;
using engine::Vec3;

namespace {

// Calls DoSwpie every frame, as the run's states do.
struct Steer : engine::Component {
  ENGINE_COMPONENT(Steer)
 public:
  Character* character = nullptr;
  void Update() override { character->DoSwpie(); }
};

struct CharacterSteering : ::testing::Test {
  playertest::PlayerWorld p;
  Vec2 center{540, 960};

  CharacterSteering() {
    p.character->gameObject().AddComponent<Steer>().character = p.character;
    p.world.RunFrames(10);  // steady 1/60 s frames: smoothed frame time 1/60
  }
  float HeadX() { return p.head().localPosition().x; }
  // The screen point whose finger world point is dx further along world X than at center.
  Vec2 Shifted(float dx) {
    Vec3 w = p.camera->ScreenToWorldPoint(Vec3(center, Character::TOUCH_DEPTH));
    Vec3 s = p.camera->WorldToScreenPoint(w + Vec3(dx, 0, 0));
    return {s.x, s.y};
  }
  void Down(Vec2 at) { p.world.input().SetPointer(at, true); }
  void Move(Vec2 at) { p.world.input().SetPointerPosition(at); }
  void Up() { p.world.input().SetPointer(p.world.input().pointerPosition(), false); }
  void Frame() { p.world.RunFrame(1.0 / 60.0); }
};

TEST_F(CharacterSteering, TheRoadLimitIsTheHalfWidthMinusTheRadius) { EXPECT_FLOAT_EQ(p.character->roadWith, 2.8f); }

TEST_F(CharacterSteering, AFingerHeldStillLeavesTheHeadWhereItWasAtTouchDown) {
  p.head().SetLocalPosition({1.0f, 0, 0});
  p.character->laneTime = 1.0f;
  Down(Shifted(0.7f));
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FLOAT_EQ(HeadX(), 1.0f);
}

TEST_F(CharacterSteering, HalfAUnitOfFingerSetsTheTarget1Point1AndTheHeadCloses75PercentAFrame) {
  Down(center);
  Frame();
  Move(Shifted(0.5f));
  float gap = 1.1f;
  for (int i = 0; i < 4; ++i) {
    Frame();
    EXPECT_NEAR(p.character->num, 1.1f, 1e-4f);
    const float newGap = 1.1f - HeadX();
    EXPECT_NEAR(newGap, gap * 0.25f, 1e-4f) << "frame " << i;
    gap = newGap;
  }
}

// The head eases by the smoothed frame time: one slow frame after steady ones closes the gap by
// the average of the recent frames times the rate, not by its own duration times the rate.
TEST_F(CharacterSteering, OneSlowFrameEasesTheHeadByTheSmoothedFrameTime) {
  Down(center);
  Frame();
  Move(Shifted(0.5f));
  p.world.RunFrame(0.02);
  const float eased = engine::Time::smoothDeltaTime() * Character::LANE_RATE;
  ASSERT_LT(eased, 0.02f * Character::LANE_RATE - 0.1f);  // the two frame times tell apart
  EXPECT_NEAR(1.1f - HeadX(), 1.1f * (1.0f - eased), 1e-4f);
}

TEST_F(CharacterSteering, TheClampHoldsTheHeadAt2Point8UntilTheFingerComesBackPastIt) {
  Down(center);
  Frame();
  Move(Shifted(2.0f));  // target 4.4 -> clamped
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(HeadX(), 2.8f, 1e-4f);
  Move(Shifted(1.4f));  // target 3.08: still beyond the limit, the origins did not move
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(HeadX(), 2.8f, 1e-4f);
  Move(Shifted(1.0f));  // target 2.2: back inside
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(HeadX(), 2.2f, 1e-3f);
  // The other side clamps the same way.
  Move(Shifted(-3.0f));
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(HeadX(), -2.8f, 1e-4f);
}

TEST_F(CharacterSteering, ANewDragTakesNewOriginsSoTheHeadDoesNotJumpToTheFinger) {
  Down(center);
  Frame();
  Move(Shifted(0.5f));
  for (int i = 0; i < 30; ++i) Frame();
  Up();
  Frame();
  const float x = HeadX();
  EXPECT_NEAR(x, 1.1f, 1e-3f);
  Down(Shifted(-1.0f));  // far left, but a new drag: nothing moves yet
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_FLOAT_EQ(HeadX(), x);
}

TEST_F(CharacterSteering, OnARoadAlongWorldXHorizontalDragsBarelyMoveTheHead) {
  p.camera->transform().SetRotation(engine::Euler(0, 90, 0));
  p.camera->transform().SetPosition({-10, 0, 0});
  Down(center);
  Frame();
  Move(center + Vec2(300, 0));  // a long horizontal drag: the world point moves along Z
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_NEAR(HeadX(), 0.0f, 1e-3f);
}

TEST_F(CharacterSteering, TheArrowKeysSteerWithinTheSameBandAsTheDrag) {
  p.world.input().SetKey(engine::KeyCode::RightArrow, true);
  for (int i = 0; i < 12; ++i) Frame();  // 0.2 s at 10 units per second
  EXPECT_NEAR(HeadX(), 2.0f, 1e-3f);
  for (int i = 0; i < 60; ++i) Frame();  // held on: it stops at the road's edge
  EXPECT_NEAR(HeadX(), 2.8f, 1e-4f);
  p.world.input().SetKey(engine::KeyCode::RightArrow, false);
  p.world.input().SetKey(engine::KeyCode::LeftArrow, true);
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_NEAR(HeadX(), -2.8f, 1e-4f);
}

TEST_F(CharacterSteering, AJumpPeaksNear1Point28AndReturnsTheHeadExactlyToZero) {
  p.world.input().SetKey(engine::KeyCode::Space, true);
  Frame();
  p.world.input().SetKey(engine::KeyCode::Space, false);
  EXPECT_TRUE(p.character->jumping);
  EXPECT_NEAR(p.character->jumpTotalTime, 2 * 5 / 9.8f, 1e-6f);
  float peak = 0;
  int frames = 0;
  while (p.character->jumping && frames < 200) {
    Frame();
    peak = std::max(peak, p.head().localPosition().y);
    ++frames;
  }
  EXPECT_NEAR(frames, 62, 1);  // about 1.02 s
  EXPECT_NEAR(peak, 25 / 19.6f, 0.01f);
  EXPECT_EQ(p.character->headY, 0.0f);
  Frame();
  EXPECT_EQ(p.head().localPosition().y, 0.0f);
  EXPECT_EQ(p.blob().Animator()->lastTrigger(), "jump");
}

TEST_F(CharacterSteering, AJumpRequestedWhileAirborneDoesNotRestartTheJump) {
  p.character->Jump();
  for (int i = 0; i < 20; ++i) Frame();
  const float t = p.character->jumpTime;
  p.character->Jump();  // a spring touched mid-air
  EXPECT_FLOAT_EQ(p.character->jumpTime, t);
  Frame();
  EXPECT_GT(p.character->jumpTime, t);
}

TEST(Character, TriggersReachTheBlobsAnimator) {
  playertest::PlayerWorld p;
  engine::Animator& anim = *p.blob().Animator();
  const std::pair<void (Character::*)(), const char*> cases[] = {{&Character::Play, "run"},
                                                                 {&Character::Lose, "dead"},
                                                                 {&Character::WarmUp, "idle"},
                                                                 {&Character::BlobJump, "jump"}};
  for (const auto& [call, trigger] : cases) {
    (p.character->*call)();
    EXPECT_EQ(anim.lastTrigger(), trigger);
  }
}

TEST(Character, MoveToSetsTheWorldPosition) {
  playertest::PlayerWorld p;
  p.character->MoveTo({3, 1, 40});
  EXPECT_EQ(p.character->transform().position(), Vec3(3, 1, 40));
}

}  // namespace
