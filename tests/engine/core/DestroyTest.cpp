// Destroying objects and components: when it takes effect, which hooks run, and what the
// handles to the destroyed things read afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Logs hooks under a given name, so components sharing one log can be told apart. Updates are
// counted rather than logged, which keeps the expected lines independent of the number of frames.
struct Hooks : Component {
  ENGINE_COMPONENT(Hooks)
 public:
  Hooks(Lines* log, std::string name) : log_(log), name_(std::move(name)) {}
  int updates = 0;
  void Awake() override { log_->push_back(name_ + ".Awake"); }
  void Update() override { ++updates; }
  void OnDisable() override { log_->push_back(name_ + ".OnDisable"); }
  void OnDestroy() override { log_->push_back(name_ + ".OnDestroy"); }

 private:
  Lines* log_;
  std::string name_;
};

class DestroyTest : public ::testing::Test {
 protected:
  void SetUp() override { world.scenes().CreateScene("Test"); }
  Lines log;  // outlives the world, whose teardown still runs hooks
  // Declared after the log so that it is destroyed first, while the log can still take lines.
  World world;
};

}  // namespace

TEST_F(DestroyTest, HandlesToEveryObjectAndComponentOfADestroyedTreeReadNone) {
  GameObject& root = world.CreateObject("Root");
  GameObject& child = world.CreateObject("Child", &root.transform());
  GameObject& grandchild = world.CreateObject("Grandchild", &child.transform());
  Ref<GameObject> refs[] = {&root, &child, &grandchild};
  Ref<Hooks> deep = &grandchild.AddComponent<Hooks>(&log, "g");
  // Destroys the middle of the tree: the parent must survive with no children left, and the
  // grandchild must go along although it was not named.
  Destroy(child);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(refs[0]);
  EXPECT_FALSE(refs[1]);
  EXPECT_FALSE(refs[2]);
  EXPECT_FALSE(deep);
  EXPECT_EQ(deep.Get(), nullptr);
  EXPECT_EQ(root.childCount(), 0u);
  // OnDisable comes before OnDestroy, and each runs once.
  EXPECT_EQ(log, (Lines{"g.Awake", "g.OnDisable", "g.OnDestroy"}));
}

TEST_F(DestroyTest, ADestroyedComponentLeavesItsObjectAndTheOtherComponentsRunning) {
  GameObject& g = world.CreateObject("G");
  Ref<Hooks> gone = &g.AddComponent<Hooks>(&log, "gone");
  Hooks& kept = g.AddComponent<Hooks>(&log, "kept");
  world.RunFrame(1.0 / 60);
  Destroy(*gone);
  EXPECT_TRUE(gone);  // until the end of the frame
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(gone);
  EXPECT_EQ(g.componentCount(), 1u);
  EXPECT_EQ(g.GetComponent<Hooks>(), &kept);
  world.RunFrame(1.0 / 60);
  // One update for each of the three frames: removing a neighbour from the update list must
  // neither skip nor repeat this component.
  EXPECT_EQ(kept.updates, 3);
  EXPECT_EQ(log, (Lines{"gone.Awake", "kept.Awake", "gone.OnDisable", "gone.OnDestroy"}));
}

TEST_F(DestroyTest, ADelayedDestroyWaitsForItsGameTimeAndStandsStillAtTimeScaleZero) {
  GameObject& g = world.CreateObject("G");
  Ref<GameObject> ref = &g;
  // The delay counts scaled game time. 29 frames reach about 0.483 s, the 60 frames at scale 0 add
  // nothing, and one more frame reaches 30/60 = 0.5 s.
  Destroy(g, 0.5f);
  world.RunFrames(29);  // 29/60 s
  EXPECT_TRUE(ref);
  Time::SetTimeScale(0);
  world.RunFrames(60);
  EXPECT_TRUE(ref);
  // Puts the normal scale back, which the last frame needs to advance game time.
  Time::SetTimeScale(1);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(ref);
}

TEST_F(DestroyTest, AnImmediateDestroyAfterADelayedOneStillTakesEffectThisFrame) {
  GameObject& g = world.CreateObject("G");
  g.AddComponent<Hooks>(&log, "g");
  Ref<GameObject> ref = &g;
  Destroy(g, 10.0f);
  // The shorter wait wins over the pending 10 seconds, and the repeated call must not run the
  // hooks twice.
  Destroy(g);
  Destroy(g);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(ref);
  // Runs past the original 10 seconds, when the first request would fall due for an object that no
  // longer exists.
  world.RunSeconds(11);
  EXPECT_EQ(log, (Lines{"g.Awake", "g.OnDisable", "g.OnDestroy"}));
}

TEST_F(DestroyTest, AnObjectThatWasNeverActiveIsDestroyedWithoutHooks) {
  GameObject& g = world.CreateObject("G");
  g.SetActive(false);
  g.AddComponent<Hooks>(&log, "g");
  Ref<GameObject> ref = &g;
  Destroy(g);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(ref);
  // Awake never ran, so there is nothing for OnDisable or OnDestroy to undo.
  EXPECT_TRUE(log.empty());
}

TEST_F(DestroyTest, ARunningComponentFreedBehindTheWorldsBackIsDroppedAndReported) {
  Scene& scene = world.scenes().activeScene();
  // The scene takes ownership and returns a reference, which is valid only until the object is
  // freed below.
  GameObject& g = scene.AddRoot(std::make_unique<GameObject>("Loose"));
  g.AddComponent<Hooks>(&log, "loose");
  world.RunFrame(1.0 / 60);
  LogCapture cap;
  scene.DetachRoot(g).reset();  // no OnDisable: the caller took the object and dropped it
  // Checked before another frame runs, so the world must notice the loss when the component is
  // freed, not at the next update.
  EXPECT_TRUE(
      cap.Has(LogLevel::Error, "World: a running component was freed without OnDisable; dropped from the update list"));
  world.RunFrames(2);  // nothing left to update
}
