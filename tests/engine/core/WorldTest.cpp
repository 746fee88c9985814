/*
 * Drives a World frame by frame and checks its clocks, its fixed steps, its per-world statics and
 * which objects outlive a scene. The Time calls take no World argument, so here they answer for
 * the world the test has just made and run. Small components count or log the callbacks they
 * receive, and the tests compare those records with the game time that passed or with the order of
 * the calls made.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct FixedCounter : Component {
  ENGINE_COMPONENT(FixedCounter)
 public:
  int fixed = 0;
  int updates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};

// A plain struct rather than a Component: Statics hands out one per World, whose value is 0 until
// a test writes it.
struct Counter {
  int value = 0;
};

}  // namespace

TEST(WorldClock, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
  World w;
  w.RunFrames(60);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::smoothDeltaTime(), 1.0f / 60, 1e-7f);
  // At scale 0 the next 30 frames add 0.5 s to real time (60/60 + 30/60 = 1.5) and nothing to game
  // time, while frameCount still goes on from 60 to 90.
  Time::SetTimeScale(0);
  w.RunFrames(30);
  EXPECT_NEAR(Time::time(), 1.0f, 1e-4f);
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.5f, 1e-4f);
  EXPECT_EQ(Time::deltaTime(), 0.0f);
  EXPECT_EQ(Time::smoothDeltaTime(), 0.0f);
  EXPECT_EQ(Time::frameCount(), 90u);
}

TEST(WorldClock, FixedStepsRunEveryTwoHundredthsOfGameTime) {
  World w;
  w.scenes().CreateScene("Test");
  auto& c = w.CreateObject("A").AddComponent<FixedCounter>();
  w.RunFrames(60);  // added before the first frame: it starts and updates in frame 1
  EXPECT_EQ(c.updates, 60);
  // One second of game time at 0.02 s a step is 50 steps; the margin of 1 allows for rounding in
  // the sum of sixty frame times.
  EXPECT_NEAR(c.fixed, 50, 1);
  Time::SetTimeScale(0);
  int before = c.fixed;
  w.RunFrames(10);
  EXPECT_EQ(c.fixed, before);
}

TEST(WorldClock, AFrameOfManyStepsRunsEveryStepItsGameTimeOwes) {
  struct Case {
    double frame;
    float timeScale;
    int frames;
    int steps;
  };
  // A hitch at the longest counted frame (1/3 s), a third of a second and a remainder, a
  // doubled clock: the fixed steps always match the game time that passed.
  for (const Case& c : {Case{1.0 / 3, 1, 3, 50}, Case{0.33, 1, 1, 16}, Case{0.25, 2, 2, 50}}) {
    World w;
    w.scenes().CreateScene("Test");
    auto& counter = w.CreateObject("A").AddComponent<FixedCounter>();
    Time::SetTimeScale(c.timeScale);
    w.RunFrames(c.frames, c.frame);
    // Three frames of 1/3 s make 1 s and 50 steps, 0.33 s holds 16 whole steps (0.32 s), and two
    // frames of 0.25 s at scale 2 make 1 s again.
    EXPECT_EQ(counter.fixed, c.steps) << c.frame << " s x " << c.frames << " at scale " << c.timeScale;
    // The 1e-4 keeps a float quotient just short of a whole number, such as 49.99999, from being
    // floored to 49.
    EXPECT_EQ(counter.fixed, static_cast<int>(std::floor(Time::time() / 0.02f + 1e-4f)));
  }
  World w;
  w.scenes().CreateScene("Test");
  auto& counter = w.CreateObject("A").AddComponent<FixedCounter>();
  w.RunFrame(0.33);
  w.RunFrame(0.01);
  EXPECT_EQ(counter.fixed, 17);  // the 0.01 s left after 16 steps is kept for the next frame
}

TEST(WorldState, StaticsBelongToTheirWorld) {
  {
    World w;
    w.Statics<Counter>().value = 5;
    EXPECT_EQ(w.Statics<Counter>().value, 5);
  }
  World fresh;
  EXPECT_EQ(fresh.Statics<Counter>().value, 0);
}

TEST(WorldState, PersistentObjectsSurviveTheUnloadOfTheirScene) {
  World w;
  w.scenes().CreateScene("First");
  GameObject& keep = w.CreateObject("Keep");
  GameObject& child = w.CreateObject("Child", &keep.transform());
  Ref<GameObject> dropped = &w.CreateObject("Drop");
  MarkPersistent(child);  // the whole root goes
  Ref<GameObject> kept = &keep;
  w.scenes().UnloadScene("First");
  w.RunFrame(1.0 / 60);
  EXPECT_TRUE(kept);
  EXPECT_FALSE(dropped);
  EXPECT_EQ(kept->scene(), &w.scenes().persistentScene());
  EXPECT_TRUE(kept->activeInHierarchy());
  // The persistent scene now holds Keep and Child, yet it is not part of this count.
  EXPECT_EQ(w.scenes().sceneCount(), 0);
}

TEST(WorldState, ApplicationPauseAndQuitReachActiveComponents) {
  struct Listener : Component {
    ENGINE_COMPONENT(Listener)
   public:
    std::vector<std::string>* log = nullptr;
    void OnApplicationPause(bool p) override { log->push_back(p ? "pause" : "resume"); }
    void OnApplicationQuit() override { log->push_back("quit"); }
  };
  World w;
  w.scenes().CreateScene("Test");
  std::vector<std::string> log;
  w.CreateObject("A").AddComponent<Listener>().log = &log;
  GameObject& off = w.CreateObject("Off");
  off.AddComponent<Listener>().log = &log;
  // Both listeners write to the same log, so a callback that reached the inactive one would show
  // up as a doubled entry.
  off.SetActive(false);
  w.SendApplicationPause(true);
  w.SendApplicationPause(false);
  w.Quit();
  // The second Quit must add no second "quit" to the log.
  w.Quit();
  EXPECT_EQ(log, (std::vector<std::string>{"pause", "resume", "quit"}));
}
