/*
 * Builds sequences of tweens, intervals and callbacks, runs the world for a counted number of
 * frames and checks where the targets are and which callbacks have fired. Append, Join and Insert
 * fix the timeline before the sequence starts; after that the sequence alone decides the time of
 * its children. Positions are worked out from 60 frames per second, so 30 frames are half a
 * second. The later tests cover the shared fate of a sequence and its children, and additions that
 * are refused with a logged error.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"

using namespace engine;

namespace {

// Gives each test its own World with one scene, so the active count starts without tweens of other
// tests.
class SequenceTest : public ::testing::Test {
 protected:
  void SetUp() override { world.scenes().CreateScene("Test"); }
  World world;
};

}  // namespace

TEST_F(SequenceTest, APatrolWithWaitsRestartsFromTheBeginningForever) {
  GameObject& m = world.CreateObject("Move");
  int loopEnds = 0;
  SequenceHandle patrol = Tween::Sequence();
  // Places a wait at 0 to 0.5 s, a move out until 1.5 s, a wait until 2 s and a move back until 3
  // s. The callback sits at the very end of the loop.
  patrol.AppendInterval(0.5f)
      .Append(Tween::LocalMove(m, {6, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .Append(Tween::LocalMove(m, {0, 0, 0}, 1.0f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++loopEnds; })
      .SetLoops(-1)
      .SetEase(Ease::Linear)
      .OnComplete([] { FAIL() << "a sequence looping forever never completes"; });
  EXPECT_FLOAT_EQ(patrol.Duration(), 3.0f);
  // x at each half second of a 3 s loop, checked in the first loop and in the eighth.
  const float expected[] = {0, 3, 6, 6, 3, 0};
  for (int loop : {0, 7}) {
    // The first pass has already run one loop of 180 frames. Skipping 1080 more reaches frame
    // 1260, the start of the eighth loop, where any drift between loops would show.
    world.RunFrames(loop == 0 ? 0 : 180 * 7 - 180);
    for (int i = 0; i < 6; ++i) {
      world.RunFrames(30);
      EXPECT_NEAR(m.transform().localPosition().x, expected[i], 1e-3f) << "loop " << loop << " step " << i;
    }
  }
  // The eighth loop has just reached its end, and its callback belongs to the frame that gets
  // there.
  EXPECT_EQ(loopEnds, 8);
  EXPECT_TRUE(patrol.IsActive());
  EXPECT_EQ(world.tweens().ActiveCount(), 1u);
}

TEST_F(SequenceTest, TheSequenceEaseReshapesItsOwnTimeBeforeTheChildrenAreEvaluated) {
  GameObject& a = world.CreateObject("A");
  GameObject& b = world.CreateObject("B");
  Tween::Sequence()
      .Append(Tween::LocalMoveX(a, 1.0f, 1.0f).SetEase(Ease::Linear))
      .Append(Tween::LocalMoveX(b, 1.0f, 1.0f).SetEase(Ease::Linear))
      .SetEase(Ease::InQuad);
  world.RunFrames(60);  // 1 s of 2: eased to 0.25 of the timeline
  // InQuad turns half the time into 0.25, which is 0.5 s of the 2 s timeline: halfway through the
  // first move, with the second not begun.
  EXPECT_NEAR(a.transform().localPosition().x, 0.5f, 1e-4f);
  EXPECT_EQ(b.transform().localPosition().x, 0.0f);
  world.RunFrames(30);  // 1.5 s: eased to 0.5625 of the timeline
  // 0.5625 of 2 s is 1.125 s, so the first move is past its end and must sit exactly on it, while
  // the second has covered an eighth.
  EXPECT_EQ(a.transform().localPosition().x, 1.0f);
  EXPECT_NEAR(b.transform().localPosition().x, 0.125f, 1e-4f);
}

TEST_F(SequenceTest, JoinInsertAndChildDelaysPlaceTweensOnTheTimeline) {
  GameObject& a = world.CreateObject("A");
  GameObject& b = world.CreateObject("B");
  int completions = 0;
  // The x move and the joined y move both cover 0 to 1 s, and the inserted scale 0.5 to 1.5 s. The
  // last append starts from the end of the whole timeline, 1.5 s, not from the end of the previous
  // append; its delay moves the motion to 2.0 to 2.5 s.
  SequenceHandle s = Tween::Sequence()
                         .Append(Tween::LocalMoveX(a, 2.0f, 1.0f).SetEase(Ease::Linear))
                         .Join(Tween::LocalMoveY(a, 4.0f, 1.0f).SetEase(Ease::Linear))
                         .Insert(0.5f, Tween::Scale(b, 3.0f, 1.0f).SetEase(Ease::Linear))
                         .Append(Tween::LocalMoveZ(a, 1.0f, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f))
                         .OnComplete([&] { ++completions; });
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  world.RunFrames(45);  // 0.75 s
  EXPECT_NEAR(a.transform().localPosition().x, 1.5f, 1e-4f);
  EXPECT_NEAR(a.transform().localPosition().y, 3.0f, 1e-4f);
  // The scale began at 0.5 s and is a quarter of the way from 1 to 3.
  EXPECT_NEAR(b.transform().localScale().x, 1.5f, 1e-4f);
  world.RunFrames(75);  // 2.0 s: the last move has waited its delay
  EXPECT_EQ(a.transform().localPosition().x, 2.0f);
  EXPECT_EQ(a.transform().localPosition().y, 4.0f);
  EXPECT_NEAR(a.transform().localPosition().z, 0.0f, 1e-4f);
  EXPECT_EQ(b.transform().localScale(), Vec3(3.0f));
  world.RunFrames(15);
  EXPECT_NEAR(a.transform().localPosition().z, 0.5f, 1e-4f);
  world.RunFrames(15);
  EXPECT_EQ(a.transform().localPosition(), Vec3(2, 4, 1));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, CallbacksFireInEveryLoopAndCompletionOnceAfterTheLast) {
  GameObject& a = world.CreateObject("A");
  std::vector<std::string> events;
  Tween::Sequence()
      .AppendCallback([&] { events.push_back("start"); })
      .Append(Tween::LocalMoveX(a, 1.0f, 0.5f).OnComplete([&] { events.push_back("moved"); }))
      .AppendCallback([&] { events.push_back("end"); })
      .SetLoops(2)
      .OnComplete([&] { events.push_back("done"); });
  // Both loops take 1 s together. The second second would reveal a third loop or a repeated
  // completion.
  world.RunFrames(120);
  EXPECT_EQ(events, (std::vector<std::string>{"start", "moved", "end", "start", "moved", "end", "done"}));
  EXPECT_EQ(a.transform().localPosition().x, 1.0f);
}

TEST_F(SequenceTest, ASpinBeyond360TurnsOnceEveryLoop) {
  GameObject& m = world.CreateObject("Spin");
  Tween::Sequence()
      .Append(Tween::LocalRotate(m, {0, 360, 0}, 1.0f, RotateMode::Beyond360).SetEase(Ease::Linear))
      .SetLoops(-1)
      .SetEase(Ease::Linear);
  world.RunFrames(15);
  EXPECT_NEAR(Angle(m.transform().localRotation(), Euler(0, 90, 0)), 0.0f, 0.05f);
  // 90 frames in all, one and a half turns, so the object faces 180 degrees.
  world.RunFrames(75);
  EXPECT_NEAR(Angle(m.transform().localRotation(), Euler(0, 180, 0)), 0.0f, 0.05f);
  // 645 frames in all are 10.75 s. Ten full turns leave three quarters of one, 270 degrees, if
  // each loop starts again from the same rotation.
  world.RunFrames(60 * 9 + 15);
  EXPECT_NEAR(Angle(m.transform().localRotation(), Euler(0, 270, 0)), 0.0f, 0.05f);
}

TEST_F(SequenceTest, ASequenceDiesWithTheTargetOfAnyChildAndIsKilledThroughIt) {
  GameObject& gone = world.CreateObject("Gone");
  GameObject& killed = world.CreateObject("Killed");
  GameObject& other = world.CreateObject("Other");
  // The doomed target belongs to the second child, whose part has not begun after 10 frames. The
  // sequence must end all the same, although its first target lives on.
  SequenceHandle first = Tween::Sequence()
                             .Append(Tween::LocalMoveX(other, 1.0f, 1.0f))
                             .Append(Tween::LocalMoveX(gone, 1.0f, 1.0f))
                             .SetLoops(-1);
  SequenceHandle second = Tween::Sequence().Append(Tween::LocalMoveX(killed, 1.0f, 1.0f)).SetLoops(-1);
  world.RunFrames(10);
  Destroy(gone);
  // Killing by the child's target takes the whole sequence, which counts as one.
  EXPECT_EQ(Tween::Kill(killed), 1);
  world.RunFrames(10);
  EXPECT_FALSE(first.IsActive());
  EXPECT_FALSE(second.IsActive());
  EXPECT_EQ(world.tweens().ActiveCount(), 0u);
}

TEST_F(SequenceTest, ATweenInsideASequenceIsGovernedByIt) {
  GameObject& a = world.CreateObject("A");
  TweenHandle child = Tween::LocalMoveX(a, 1.0f, 1.0f);
  SequenceHandle s = Tween::Sequence().Append(child);
  // Once appended, the child is no longer counted beside its sequence.
  EXPECT_EQ(world.tweens().ActiveCount(), 1u);
  LogCapture cap;
  // Reported and refused: a delay set now would shift the child away from the place the timeline
  // has given it.
  child.SetDelay(2.0f);
  EXPECT_TRUE(
      cap.Has(LogLevel::Error, "Tween.SetDelay: the tween belongs to a sequence, whose timeline fixes its timing"));
  world.RunFrames(30);
  s.Pause();
  EXPECT_FALSE(child.IsPlaying());
  s.Play();
  // The tie works in both directions: pausing the sequence pauses the child, and killing the child
  // ends the sequence.
  child.Kill();
  EXPECT_FALSE(s.IsActive());
  EXPECT_FALSE(child.IsActive());
}

TEST_F(SequenceTest, BadAdditionsAreRefusedWithAReason) {
  GameObject& a = world.CreateObject("A");
  TweenHandle played = Tween::LocalMoveX(a, 1.0f, 1.0f);
  SequenceHandle started = Tween::Sequence().AppendInterval(5.0f);
  // Starts the two made so far. Those created below have not run yet, so each is refused for its
  // own reason and not for having started.
  world.RunFrame(1.0 / 60);
  TweenHandle forever = Tween::LocalMoveY(a, 1.0f, 1.0f).SetLoops(-1);
  SequenceHandle inner = Tween::Sequence();
  SequenceHandle s = Tween::Sequence();
  LogCapture cap;
  // A refused addition still returns the sequence, so one chain can go through all the bad
  // arguments, ending with an empty handle.
  s.Append(played).Append(forever).Append(inner).Append(s).Append(TweenHandle{});
  started.Append(Tween::LocalMoveZ(a, 1.0f, 1.0f)).AppendInterval(1.0f);
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Sequence.Append: the tween has already started playing"));
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Sequence.Append: a tween that loops forever cannot be part of a sequence"));
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Sequence.Append: a sequence cannot be nested in another sequence"));
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Sequence.Append: a sequence cannot contain itself"));
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Sequence.Append: the tween is no longer active"));
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Sequence.Append: the sequence has already started; its timeline is fixed"));
  EXPECT_TRUE(
      cap.Has(LogLevel::Error, "Sequence.AppendInterval: the sequence has already started; its timeline is fixed"));
  // None of the refused additions may have lengthened the timeline.
  EXPECT_EQ(s.Duration(), 0.0f);
  EXPECT_FLOAT_EQ(started.Duration(), 5.0f);
  // The refused tweens still run by themselves.
  EXPECT_TRUE(played.IsActive());
  EXPECT_TRUE(forever.IsActive());
}

TEST_F(SequenceTest, AnInsertedCallbackRunsAtItsTimeAndOneTheSequenceRefusesIsNeverCalledOnItsOwn) {
  int inserted = 0;
  Tween::Sequence().AppendInterval(1.0f).InsertCallback(0.5f, [&] { ++inserted; });
  SequenceHandle started = Tween::Sequence().AppendInterval(5.0f);
  SequenceHandle dead = Tween::Sequence();
  dead.Kill();
  world.RunFrames(20);  // 0.33 s
  EXPECT_EQ(inserted, 0);
  int refused = 0;
  LogCapture cap;
  // The callbacks go to a sequence that has started and to one that is dead. A refused callback
  // must be dropped, not left behind as a call that fires by itself.
  started.AppendCallback([&] { ++refused; }).InsertCallback(0.0f, [&] { ++refused; });
  dead.AppendCallback([&] { ++refused; }).InsertCallback(1.0f, [&] { ++refused; });
  // Brings the total to 420 frames, 7 s, which is past the end of the 5 s sequence and past the
  // refused insert times.
  world.RunFrames(400);
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(refused, 0);
  for (const std::string verb : {"Sequence.AppendCallback", "Sequence.InsertCallback"}) {
    const std::string fixed = verb + ": the sequence has already started; its timeline is fixed";
    // Exactly one error per verb and reason, so a refusal is neither silent nor reported twice.
    EXPECT_EQ(cap.Count(LogLevel::Error, fixed), 1) << verb;
    EXPECT_EQ(cap.Count(LogLevel::Error, verb + ": the sequence is no longer active"), 1) << verb;
  }
}
