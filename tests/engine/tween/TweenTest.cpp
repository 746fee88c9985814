/*
 * Creates tweens on objects, components and plain values, advances a World by counted frames and
 * compares the results with values worked out by hand. A factory call returns a handle whose
 * setters chain; the motion happens when frames run, although Kill with completion applies the end
 * value at once. Midway values are compared within a tolerance and most end values exactly, since
 * a tween must finish on its target and not near it. Other tests cover time scale, loops, stale
 * handles, targets that are destroyed and callbacks that create or kill tweens while these are
 * being stepped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;

namespace {

// Used for the single frame on which something must happen, after a run that stops one frame
// short.
constexpr double FRAME = 1.0 / 60.0;

// A component with plain fields, driven through getters and setters. It also serves as a tween
// target distinct from the object that carries it.
struct Tint : Component {
  ENGINE_COMPONENT(Tint)
 public:
  Color color{1, 0, 0, 1};
  float alpha = 1.0f;
};

// Each test gets its own World with a scene; Make only shortens the creation of objects in it.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { world.scenes().CreateScene("Test"); }
  GameObject& Make(const char* name = "A", Transform* parent = nullptr) { return world.CreateObject(name, parent); }
  World world;
};

// For values along the way, where rounding is expected. Checks the components separately, so a
// failure names the axis.
void ExpectVec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

TEST_F(TweenTest, LocalMoveEndsExactlyAtItsDurationWithFramesOfOneSixtieth) {
  GameObject& a = Make();
  a.transform().SetLocalPosition({1, 2, 3});
  int completions = 0;
  TweenHandle h = Tween::LocalMove(a, {4, -2, 0.3f}, 1.0f).OnComplete([&] { ++completions; });
  world.RunFrames(30);
  // Default ease OutQuad: half the time covers three quarters of the way.
  ExpectVec(a.transform().localPosition(), Vec3(1, 2, 3) + 0.75f * Vec3(3, -4, -2.7f), 1e-4f);
  world.RunFrames(29);
  // 59 of 60 frames have run, so the tween must be alive and still short of its end.
  EXPECT_TRUE(h.IsActive());
  EXPECT_NE(a.transform().localPosition(), Vec3(4, -2, 0.3f));
  world.RunFrame(FRAME);
  EXPECT_EQ(a.transform().localPosition(), Vec3(4, -2, 0.3f));
  EXPECT_FALSE(h.IsActive());
  EXPECT_FALSE(h);
  EXPECT_EQ(completions, 1);
  // Extra frames to show that the completion is not repeated.
  world.RunFrames(5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, MoveReachesAWorldPositionUnderAMovedAndScaledParent) {
  GameObject& parent = Make("P");
  parent.transform().SetLocalPosition({10, 0, 0});
  // Scale and rotation on the parent mean that the world target cannot simply be written as a
  // local position.
  parent.transform().SetLocalScale({2, 2, 2});
  parent.transform().SetLocalRotation(Euler(0, 90, 0));
  GameObject& child = Make("C", &parent.transform());
  Tween::Move(child, {4, 2, -1}, 0.5f).SetEase(Ease::Linear);
  world.RunFrames(15);
  // The child starts at its parent's origin, (10, 0, 0), so halfway it is at (7, 1, -0.5) in the
  // world.
  ExpectVec(child.transform().position(), Vec3(10, 0, 0) + 0.5f * (Vec3(4, 2, -1) - Vec3(10, 0, 0)), 1e-4f);
  world.RunFrames(15);
  ExpectVec(child.transform().position(), {4, 2, -1}, 1e-4f);
}

TEST_F(TweenTest, DelayIsWaitedAndTheStartValueIsReadWhenItEnds) {
  GameObject& a = Make();
  // The start is read when the delay ends, so x runs from 2 to 10 and is at 6 halfway. Reading it
  // at creation would give 5.
  TweenHandle h = Tween::LocalMoveX(a, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f);
  world.RunFrames(10);
  a.transform().SetLocalPosition({2, 7, 0});  // moved during the wait
  world.RunFrames(20);                        // 0.5 s: the delay is over, nothing moved yet
  ExpectVec(a.transform().localPosition(), {2, 7, 0});
  world.RunFrames(30);
  ExpectVec(a.transform().localPosition(), {6, 7, 0}, 1e-4f);  // one axis only, from where it was
  world.RunFrames(30);
  EXPECT_EQ(a.transform().localPosition(), Vec3(10, 7, 0));
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, ValueTweenHandsEveryStepToItsCallbackThenCompletes) {
  std::vector<std::string> events;
  Tween::Value(0.0f, 10.0f, 0.1f, [&](float v) { events.push_back(std::to_string(v)); })
      .SetEase(Ease::Linear)
      .OnComplete([&] { events.push_back("done"); });
  world.RunFrames(8);
  // 0.1 s is 6 frames: five steps on the way, the end value and "done". The two frames run beyond
  // that must add nothing.
  ASSERT_EQ(events.size(), 7u);
  const float expected[] = {10.0f / 6, 20.0f / 6, 5.0f, 40.0f / 6, 50.0f / 6};
  for (int i = 0; i < 5; ++i) EXPECT_NEAR(std::stof(events[i]), expected[i], 1e-4f) << i;
  // Compared as text with the printed end value, and placed before "done", because the last step
  // is delivered before the completion.
  EXPECT_EQ(events[5], std::to_string(10.0f));
  EXPECT_EQ(events[6], "done");
}

TEST_F(TweenTest, TimeScaleZeroFreezesGameTimeButNotRealTimeTweensAndCalls) {
  GameObject& a = Make();
  int gameCalls = 0, realCalls = 0;
  Tween::DelayedCall(1.0f, [&] { ++gameCalls; });
  // The last argument puts the call on real time, as SetUpdate(true) does for the tween below.
  Tween::DelayedCall(
      1.0f, [&] { ++realCalls; }, true);
  TweenHandle gameMove = Tween::LocalMoveX(a, 5.0f, 1.0f);
  GameObject& b = Make("B");
  Tween::LocalMoveX(b, 5.0f, 1.0f).SetUpdate(true);
  Time::SetTimeScale(0.0f);
  world.RunSeconds(2.0);
  EXPECT_EQ(gameCalls, 0);
  EXPECT_EQ(realCalls, 1);
  EXPECT_EQ(a.transform().localPosition().x, 0.0f);
  EXPECT_TRUE(gameMove.IsActive());
  EXPECT_EQ(b.transform().localPosition().x, 5.0f);
  Time::SetTimeScale(1.0f);
  // Nothing was counted while time stood still, so the full second is still to come: 59 frames and
  // then one.
  world.RunFrames(59);
  EXPECT_EQ(gameCalls, 0);
  world.RunFrame(FRAME);
  EXPECT_EQ(gameCalls, 1);
  EXPECT_EQ(a.transform().localPosition().x, 5.0f);
  EXPECT_EQ(realCalls, 1);
}

TEST_F(TweenTest, LoopsRestartOrRunBackAndCompleteOnceAtTheEndOfTheLast) {
  struct Case {
    LoopType type;
    int loops;
    float xAt125, xEnd;  // x after 1.25 s, and after the last loop
  };
  // Both move from 4 to 8. At 1.25 s the second loop is a quarter done: Restart has gone from 4 to
  // 5, Yoyo back from 8 to 7. Two Yoyo loops therefore end at the start value, 4.
  for (const Case& c : {Case{LoopType::Restart, 3, 5.0f, 8.0f}, Case{LoopType::Yoyo, 2, 7.0f, 4.0f}}) {
    World w;
    w.scenes().CreateScene("Test");
    GameObject& a = w.CreateObject("A");
    a.transform().SetLocalPosition({4, 0, 0});
    int completions = 0;
    TweenHandle h = Tween::LocalMoveX(a, 8.0f, 1.0f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completions;
    });
    w.RunFrames(75);
    EXPECT_NEAR(a.transform().localPosition().x, c.xAt125, 1e-4f);
    // Together with the 75 frames above this makes one frame less than the whole length, for
    // instance 179 of 180 with three loops.
    w.RunFrames(60 * c.loops - 76);
    EXPECT_TRUE(h.IsActive());
    w.RunFrame(FRAME);
    EXPECT_EQ(a.transform().localPosition().x, c.xEnd);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(h.IsActive());
  }
}

TEST_F(TweenTest, KillByHandleStopsWhereItIsAndKillWithCompleteJumpsToTheEnd) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  int completedA = 0, completedB = 0;
  TweenHandle ha = Tween::LocalMove(a, {10, 0, 0}, 1.0f).OnComplete([&] { ++completedA; });
  // The delay keeps this tween from starting before it is killed, so completing it has to work on
  // a tween that has not begun.
  TweenHandle hb = Tween::Scale(b, 3.0f, 1.0f).SetDelay(5.0f).OnComplete([&] { ++completedB; });
  world.RunFrames(30);
  Vec3 stopped = a.transform().localPosition();
  // A plain kill leaves the object where it is and does not call OnComplete.
  ha.Kill();
  hb.Kill(true);
  EXPECT_FALSE(ha.IsActive());
  EXPECT_FALSE(hb.IsActive());
  EXPECT_EQ(b.transform().localScale(), Vec3(3.0f));
  EXPECT_EQ(completedB, 1);
  world.RunFrames(60);
  EXPECT_EQ(a.transform().localPosition(), stopped);
  EXPECT_EQ(completedA, 0);
  EXPECT_EQ(completedB, 1);
  ha.Kill(true);  // dead handles do nothing
  EXPECT_EQ(completedA, 0);
  // The killed tweens' slots are recycled; the old handles never reach the new tweens.
  TweenHandle fresh = Tween::LocalMove(a, {0, 0, 0}, 1.0f);
  TweenHandle fresh2 = Tween::LocalMove(b, {0, 0, 0}, 1.0f);
  ha.Kill();
  hb.Pause();
  EXPECT_TRUE(fresh.IsPlaying());
  EXPECT_TRUE(fresh2.IsPlaying());
  // A recycled slot must not make an old handle equal to a new one.
  EXPECT_NE(fresh, ha);
}

TEST_F(TweenTest, KillByTargetStopsEveryTweenOnItAndNoOther) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  Tint& tint = a.AddComponent<Tint>();
  TweenHandle move = Tween::LocalMove(a, {1, 1, 1}, 1.0f);
  TweenHandle scale = Tween::Scale(a, 2.0f, 1.0f);
  // Its target is the component, not the object. Killing by the object therefore reports 2 and
  // leaves this one running.
  TweenHandle fade = Tween::To(
      tint, [&] { return tint.alpha; }, [&](float v) { tint.alpha = v; }, 0.0f, 1.0f);
  TweenHandle other = Tween::LocalMove(b, {1, 1, 1}, 1.0f);
  EXPECT_EQ(Tween::Kill(a), 2);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(scale.IsActive());
  EXPECT_TRUE(fade.IsActive());
  EXPECT_EQ(Tween::Kill(tint, true), 1);
  EXPECT_EQ(tint.alpha, 0.0f);
  world.RunFrames(60);
  // These were killed before any frame ran, so the object never left its start.
  EXPECT_EQ(a.transform().localPosition(), Vec3(0.0f));
  EXPECT_EQ(b.transform().localPosition(), Vec3(1.0f));
  EXPECT_FALSE(other.IsActive());
}

TEST_F(TweenTest, TweensDieSilentlyWithTheirTargetOrAnAncestorOfIt) {
  GameObject& root = Make("Root");
  GameObject& child = Make("Child", &root.transform());
  GameObject& keep = Make("Keep");
  root.SetActive(false);  // tweens keep running on inactive objects until their target goes
  int completions = 0;
  Tween::LocalMove(child, {5, 0, 0}, 1.0f).OnComplete([&] { ++completions; });
  Tween::Scale(root, 2.0f, 1.0f).OnComplete([&] { ++completions; });
  Tween::DelayedCall(child, 0.5f, [&] { ++completions; });
  Tween::LocalMove(keep, {5, 0, 0}, 1.0f);
  // A sixth of a second: the tweens have visibly begun, but none is near its end, so a completion
  // counted later could only come from after the destruction.
  world.RunFrames(10);
  EXPECT_GT(child.transform().localPosition().x, 0.0f);
  Destroy(root);
  world.RunFrames(60);
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(world.tweens().ActiveCount(), 0u);
  EXPECT_EQ(keep.transform().localPosition().x, 5.0f);
}

TEST_F(TweenTest, ATweenWhoseComponentTargetIsGoneIsDroppedBeforeItTouchesIt) {
  GameObject& a = Make();
  Tint* tint = &a.AddComponent<Tint>();
  int writes = 0;
  // The setter uses the raw component: it must never run once the component is destroyed.
  TweenHandle h = Tween::To(
      *tint, [tint] { return tint->alpha; },
      [tint, &writes](float v) {
        tint->alpha = v;
        ++writes;
      },
      0.0f, 1.0f);
  world.RunFrames(3);
  EXPECT_EQ(writes, 3);
  Destroy(*tint);
  world.RunFrame(FRAME);  // destroyed at the end of this frame
  // Read after the frame in which the component goes, since the setter may still run in that frame
  // before the destruction.
  int before = writes;
  world.RunFrames(5);
  EXPECT_EQ(writes, before);
  EXPECT_FALSE(h.IsActive());
}

TEST_F(TweenTest, RotateBeyond360TurnsOnceFullyWhileFastTakesTheShortWay) {
  GameObject& spin = Make("Spin");
  GameObject& fast = Make("Fast");
  Tween::LocalRotate(spin, {0, 360, 0}, 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear);
  // The default mode goes the shortest way to the final orientation. 360 degrees equals no
  // rotation, so this object must not turn at all.
  Tween::LocalRotate(fast, {0, 360, 0}, 1.0f).SetEase(Ease::Linear);
  world.RunFrames(15);
  EXPECT_NEAR(Angle(spin.transform().localRotation(), Euler(0, 90, 0)), 0.0f, 0.05f);
  world.RunFrames(15);
  EXPECT_NEAR(Angle(spin.transform().localRotation(), Euler(0, 180, 0)), 0.0f, 0.05f);
  EXPECT_NEAR(Angle(fast.transform().localRotation(), QuatIdentity()), 0.0f, 0.05f);
  world.RunFrames(30);
  EXPECT_NEAR(Angle(spin.transform().localRotation(), QuatIdentity()), 0.0f, 0.05f);

  GameObject& world90 = Make("World");
  Tween::Rotate(world90, {0, 90, 0}, 0.5f);
  world.RunFrames(30);
  EXPECT_NEAR(Angle(world90.transform().rotation(), Euler(0, 90, 0)), 0.0f, 0.05f);
}

TEST_F(TweenTest, LocalJumpHopsAboveTheLineAndLandsOnTheEnd) {
  GameObject& one = Make("One");
  GameObject& two = Make("Two");
  Tween::LocalJump(one, {4, 0, 2}, 2.0f, 1, 1.0f).SetEase(Ease::Linear);
  Tween::LocalJump(two, {4, 0, 2}, 2.0f, 2, 1.0f).SetEase(Ease::Linear);
  world.RunFrames(15);
  // A quarter of the time is half of the first of two hops, where the height is at its full 2.
  EXPECT_NEAR(two.transform().localPosition().y, 2.0f, 1e-4f);  // top of the first of two hops
  world.RunFrames(15);
  ExpectVec(one.transform().localPosition(), {2, 2, 1}, 1e-4f);  // top of its single hop
  EXPECT_NEAR(two.transform().localPosition().y, 0.0f, 1e-4f);   // between two hops
  world.RunFrames(30);
  EXPECT_EQ(one.transform().localPosition(), Vec3(4, 0, 2));
  EXPECT_EQ(two.transform().localPosition(), Vec3(4, 0, 2));
}

TEST_F(TweenTest, PropertyTweensDriveColoursAndAlphaThroughGetterAndSetter) {
  GameObject& a = Make();
  Tint& tint = a.AddComponent<Tint>();
  Color other{0, 0, 1, 0};
  // Has no target, so nothing ends it when an object goes; the captured colour has to outlive it.
  Tween::To([&] { return other; }, [&](const Color& c) { other = c; }, Color{1, 1, 0, 1}, 1.0f).SetEase(Ease::Linear);
  Tween::ToAlpha(
      tint, [&] { return tint.color; }, [&](const Color& c) { tint.color = c; }, 0.0f, 1.0f)
      .SetEase(Ease::Linear);
  world.RunFrames(30);
  EXPECT_NEAR(other.r, 0.5f, 1e-4f);
  EXPECT_NEAR(other.b, 0.5f, 1e-4f);
  EXPECT_NEAR(other.a, 0.5f, 1e-4f);
  EXPECT_NEAR(tint.color.a, 0.5f, 1e-4f);
  tint.color.g = 1.0f;  // the alpha tween keeps whatever else the colour became
  world.RunFrames(30);
  // Green was set to 1 halfway and survives, so the setter must be given the current colour with a
  // new alpha, not one remembered from the start.
  EXPECT_EQ(tint.color, (Color{1, 1, 0, 0}));
  EXPECT_EQ(other, (Color{1, 1, 0, 1}));
}

TEST_F(TweenTest, AFadeMovesAGroupsAlphaAsAPropertyTweenOfItDoesAndEndsWithTheGroup) {
  auto& faded = Make("Faded").AddComponent<CanvasGroup>();
  auto& driven = Make("Driven").AddComponent<CanvasGroup>();
  for (CanvasGroup* g : {&faded, &driven}) g->SetAlpha(0.2f);
  TweenHandle fade = Tween::Fade(faded, 0.9f, 1.0f).SetDelay(0.1f).SetEase(Ease::OutBack);
  Tween::To(
      driven, [&] { return driven.alpha(); }, [&](float a) { driven.SetAlpha(a); }, 0.9f, 1.0f)
      .SetDelay(0.1f)
      .SetEase(Ease::OutBack);
  // 0.1 s of delay and 1 s of fade take 66 frames, so 80 cover the wait, the run and the time
  // after it. OutBack passes the target on the way, reaching about 0.96 at half time, and both
  // must agree there too.
  for (int f = 0; f < 80; ++f) {
    world.RunFrame(1.0 / 60.0);
    ASSERT_EQ(faded.alpha(), driven.alpha()) << "frame " << f;
  }
  EXPECT_FALSE(fade.IsActive());
  EXPECT_FLOAT_EQ(faded.alpha(), 0.9f);

  // Killed with its group, by name or by the group's end.
  for (bool destroy : {false, true}) {
    GameObject& holder = Make("Holder");
    auto& group = holder.AddComponent<CanvasGroup>();
    TweenHandle h = Tween::Fade(group, 0.0f, 1.0f);
    world.RunFrames(10);
    if (destroy) {
      Destroy(holder);
    } else {
      Tween::Kill(group);
      // Shows that the fade had begun, and that the kill did not put the old alpha back.
      EXPECT_LT(group.alpha(), 1.0f);
    }
    world.RunFrames(10);
    EXPECT_FALSE(h.IsActive()) << (destroy ? "destroyed" : "killed");
  }
}

TEST_F(TweenTest, CallbacksMayCreateAndKillTweensIncludingTheRunningOne) {
  GameObject& a = Make("A");
  GameObject& b = Make("B");
  std::vector<std::string> events;
  // Declared before the lambdas that capture them by reference, because the tweens are assigned
  // only after their callbacks have been written.
  TweenHandle later;
  TweenHandle self;
  // Chain: the completion of one move starts the next on the same property.
  Tween::LocalMoveX(a, 1.0f, 0.1f).OnComplete([&] {
    events.push_back("first done");
    // Made while the finished tween is still calling back, on the same property; the finished one
    // must not write over it afterwards.
    Tween::LocalMoveX(a, 2.0f, 0.1f).OnComplete([&] { events.push_back("second done"); });
  });
  // Kills itself on its third step, and a tween made after it on its first.
  int steps = 0;
  self = Tween::Value(0, 1, 1.0f, [&](float) {
    ++steps;
    // The later tween would take its first step in this same frame. It must be skipped although it
    // was alive when the frame began, so laterSteps stays 0.
    if (steps == 1) later.Kill();
    if (steps == 3) {
      // Ends the tween whose callback is running. The lambda goes on to use its captures and make
      // a new tween, so it must stay alive until it returns.
      self.Kill();
      Tween::DelayedCall(0.05f, [&] { events.push_back("made by a dying tween"); });
    }
  });
  int laterSteps = 0;
  later = Tween::Value(0, 1, 1.0f, [&](float) { ++laterSteps; });
  Tween::LocalMoveY(b, 1.0f, 0.5f).OnUpdate([&] {
    // With the default ease y first passes 0.5 on frame 9 (0.51), so the tween is completed from
    // inside its own update, long before its last frame.
    if (b.transform().localPosition().y > 0.5f) Tween::Kill(b, true);
  });
  world.RunFrames(30);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(laterSteps, 0);
  EXPECT_EQ(a.transform().localPosition().x, 2.0f);
  EXPECT_EQ(b.transform().localPosition().y, 1.0f);
  // The dying tween stops on frame 3 and its call waits 0.05 s, three more frames, so it comes
  // well before the second move ends near frame 12.
  EXPECT_EQ(events, (std::vector<std::string>{"first done", "made by a dying tween", "second done"}));
  EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, PauseHoldsATweenAndBadArgumentsAreReported) {
  GameObject& a = Make();
  TweenHandle h = Tween::LocalMoveX(a, 1.0f, 1.0f);
  world.RunFrames(10);
  float x = a.transform().localPosition().x;
  h.Pause();
  EXPECT_TRUE(h.IsActive());
  EXPECT_FALSE(h.IsPlaying());
  world.RunFrames(10);
  EXPECT_EQ(a.transform().localPosition().x, x);
  h.Play();
  EXPECT_TRUE(h.IsPlaying());
  // 10 frames before the pause and 50 now make the full second; the 10 paused frames must not
  // count.
  world.RunFrames(50);
  EXPECT_EQ(a.transform().localPosition().x, 1.0f);

  LogCapture cap;
  // Both bad values are reported and replaced by 0, and the tween is still made, so it jumps to
  // its end on the next frame.
  TweenHandle bad = Tween::LocalMoveX(a, 3.0f, -1.0f).SetDelay(-2.0f);
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Tween.LocalMoveX: duration must be 0 or more seconds, got -1.000000; using 0"));
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Tween.SetDelay: the delay must be 0 or more seconds, got -2.000000; using 0"));
  world.RunFrame(FRAME);
  EXPECT_EQ(a.transform().localPosition().x, 3.0f);  // a zero-length tween ends on its first step
  EXPECT_FALSE(bad.IsActive());
  TweenHandle none;
  // An empty handle accepts the whole chain and does nothing, so callers need no check before
  // using one.
  none.SetEase(Ease::Linear).SetDelay(1).Kill();
  EXPECT_FALSE(none.IsActive());
  EXPECT_EQ(none.Duration(), 0.0f);
}
