/*
 * Drives an Animator through triggers and simulated frames and checks which state it is in and for
 * how long. A trigger switches state inside the SetTrigger call, while state time and the return
 * from a one-shot state need the world to run. The fixture gives each test its own World with one
 * animated object, so no state carries over between tests.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"

using namespace engine;

namespace {

// The blob's states: gaits loop, "jump" plays once.
std::vector<AnimatorState> BlobStates() {
  // An entry holds the name, the length in seconds and whether the state loops. Order matters: a
  // new Animator starts in the first one.
  return {{"idle", 1, true},     {"run", 0.6f, true}, {"oneleg", 0.6f, true}, {"crawl", 0.8f, true},
          {"jump", 1.0f, false}, {"win", 1, true},    {"dead", 1, true}};
}

class AnimatorTest : public ::testing::Test {
 protected:
  AnimatorTest() {
    world.scenes().CreateScene("Test");
    animator = &world.CreateObject("Blob").AddComponent<Animator>(BlobStates());
  }
  World world;
  Animator* animator = nullptr;
};

}  // namespace

TEST_F(AnimatorTest, StartsInTheFirstStateAndATriggerNamingAStateEntersItAtOnce) {
  EXPECT_EQ(animator->currentState(), "idle");
  world.RunFrames(10);
  animator->SetTrigger("run");
  EXPECT_EQ(animator->currentState(), "run");
  EXPECT_FLOAT_EQ(animator->stateTime(), 0.0f);
  world.RunFrames(18);  // 0.3 s of a 0.6 s loop
  EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-3f);
  animator->SetTrigger("crawl");
  EXPECT_EQ(animator->currentState(), "crawl");
}

TEST_F(AnimatorTest, JumpPlaysOnceThenReturnsToTheLoopingStateItInterrupted) {
  // Neither gait is the starting state "idle", so falling back to the default after the jump would
  // fail here.
  for (const char* gait : {"run", "oneleg"}) {
    animator->SetTrigger(gait);
    world.RunFrames(5);
    animator->SetTrigger("jump");
    EXPECT_EQ(animator->currentState(), "jump");
    // The jump lasts 1 s: 0.9 s is still inside it, and 1.1 s in total leaves about 0.1 s for the
    // resumed loop.
    world.RunSeconds(0.9);
    EXPECT_EQ(animator->currentState(), "jump");
    world.RunSeconds(0.2);
    EXPECT_EQ(animator->currentState(), gait);
    EXPECT_LT(animator->stateTime(), 0.2f);  // the overshoot carries into the loop
  }
}

TEST_F(AnimatorTest, RetriggeringThePlayingLoopKeepsItsTimeAndUnknownTriggersChangeNothing) {
  animator->SetTrigger("run");
  world.RunFrames(12);
  float t = animator->stateTime();
  animator->SetTrigger("run");
  EXPECT_FLOAT_EQ(animator->stateTime(), t);

  LogCapture cap;
  animator->SetTrigger("fly");
  animator->SetTrigger("fly");
  EXPECT_EQ(animator->currentState(), "run");
  EXPECT_EQ(cap.CountContaining("no state named 'fly'"), 1);
  // The log keeps repeated and unknown triggers too, although neither changed the state, and the
  // warning appears once for two attempts.
  EXPECT_EQ(animator->triggerLog(), (std::vector<std::string>{"run", "run", "fly", "fly"}));
  EXPECT_EQ(animator->lastTrigger(), "fly");
}

TEST_F(AnimatorTest, ReenablingStartsOverInTheDefaultState) {
  animator->defaultState = "run";
  animator->SetTrigger("dead");
  animator->gameObject().SetActive(false);
  animator->gameObject().SetActive(true);
  EXPECT_EQ(animator->currentState(), "run");
}
