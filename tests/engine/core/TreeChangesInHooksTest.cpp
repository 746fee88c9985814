// Hooks that change the tree while the World is walking it: objects destroyed, deactivated or
// activated by a sibling's hook, components added during Awake, objects made inside Start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;
Lines g_log;

// Records its hooks as "<name>.<Hook>" and runs an action in the hook named by `when`.
struct Probe : Component {
  ENGINE_COMPONENT(Probe)
 public:
  Probe(std::string n, std::string w, std::function<void(Probe&)> act)
      : name(std::move(n)), when(std::move(w)), action(std::move(act)) {}
  std::string name;
  std::string when;
  std::function<void(Probe&)> action;

  void Awake() override { Hook("Awake"); }
  void OnEnable() override { Hook("OnEnable"); }
  void Start() override { Hook("Start"); }
  void Update() override { Hook("Update"); }
  void OnDisable() override { Hook("OnDisable"); }
  void OnDestroy() override { Hook("OnDestroy"); }

 private:
  // Logs before acting, so whatever the action sets off appears after this hook's own line. A
  // probe with an empty `when` matches no hook and only records.
  void Hook(const char* hook) {
    g_log.push_back(name + "." + hook);
    if (action && when == hook) {
      // The callable moves to a local because the action may destroy this probe, as the
      // DestroyImmediate in Start does; it would otherwise be destroyed while running. For the
      // same reason nothing may touch a member after the call.
      auto run = std::move(action);  // once
      run(*this);
    }
  }
};

Probe& AddProbe(GameObject& g, std::string name, std::string when = "", std::function<void(Probe&)> action = {}) {
  return g.AddComponent<Probe>(std::move(name), std::move(when), std::move(action));
}

// Probes are added to an inactive parent, so that the activation below runs their hooks.
class TreeChangesInHooks : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    world.scenes().CreateScene("Test");
    parent = &world.CreateObject("Parent");
    parent->SetActive(false);
    a = &world.CreateObject("A", &parent->transform());
    b = &world.CreateObject("B", &parent->transform());
  }
  void TearDown() override { g_log.clear(); }
  // Returns the lines since the last call and leaves the log empty, so each comparison covers only
  // its own stretch.
  Lines Take() { return std::exchange(g_log, {}); }

  World world;
  GameObject* parent = nullptr;
  GameObject* a = nullptr;
  GameObject* b = nullptr;
};

}  // namespace

TEST_F(TreeChangesInHooks, ASiblingDeactivatedInAwakeGetsNoHooksUntilItIsActivatedAgain) {
  // b is switched off before the activation walk reaches it, so the walk has to look at its state
  // then and not at the start.
  AddProbe(*a, "a", "Awake", [&](Probe&) { b->SetActive(false); });
  AddProbe(*b, "b");
  parent->SetActive(true);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update"}));
  b->SetActive(true);
  world.RunFrame(1.0 / 60);
  // b wakes inside SetActive, starts in the frame, and updates after a because it joined the
  // update order later.
  EXPECT_EQ(Take(), (Lines{"b.Awake", "b.OnEnable", "b.Start", "a.Update", "b.Update"}));
}

TEST_F(TreeChangesInHooks, ASiblingActivatedInOnEnableRunsItsHooksOnce) {
  b->SetActive(false);
  // b's activation runs nested inside a's hook. The outer walk then meets b already active and
  // must not run its hooks a second time.
  AddProbe(*a, "a", "OnEnable", [&](Probe&) { b->SetActive(true); });
  AddProbe(*b, "b");
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  world.RunFrame(1.0 / 60);
  // b finished its OnEnable first, so it is first in the queue of Starts.
  EXPECT_EQ(Take(), (Lines{"b.Start", "a.Start", "b.Update", "a.Update"}));
}

TEST_F(TreeChangesInHooks, DeactivatingItselfInOnEnableSkipsStartAndTheRestOfTheSubtree) {
  GameObject& child = world.CreateObject("Child", &a->transform());
  AddProbe(*a, "a", "OnEnable", [&](Probe&) { a->SetActive(false); });
  AddProbe(*a, "a2");
  AddProbe(child, "child");
  AddProbe(*b, "b");
  parent->SetActive(true);
  // a's OnDisable is nested in its OnEnable. After that neither a2 nor the child is woken, but the
  // walk still goes on to the sibling b.
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "a.OnDisable", "b.Awake", "b.OnEnable"}));
  world.RunFrames(2);
  EXPECT_EQ(Take(), (Lines{"b.Start", "b.Update", "b.Update"}));
  // Awake is once; the second component and the child meet their first activation now.
  a->SetActive(true);
  world.RunFrame(1.0 / 60);
  // b updates first as it has been in the order since the earlier frames; the three others follow
  // in the order in which they were enabled.
  EXPECT_EQ(Take(), (Lines{"a.OnEnable", "a2.Awake", "a2.OnEnable", "child.Awake", "child.OnEnable", "a.Start",
                           "a2.Start", "child.Start", "b.Update", "a.Update", "a2.Update", "child.Update"}));
}

TEST_F(TreeChangesInHooks, AParentDeactivatedByAChildsOnEnableStopsTheActivationEverywhere) {
  AddProbe(*parent, "parent");
  AddProbe(*a, "a", "OnEnable", [&](Probe&) { parent->SetActive(false); });
  AddProbe(*b, "b");
  parent->SetActive(true);
  // The parent is switched off from within its own activation. Only the two probes already enabled
  // hear OnDisable; b was never reached and hears nothing.
  EXPECT_EQ(Take(),
            (Lines{"parent.Awake", "parent.OnEnable", "a.Awake", "a.OnEnable", "parent.OnDisable", "a.OnDisable"}));
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_FALSE(b->activeInHierarchy());
  world.RunFrame(1.0 / 60);
  // The parent and a were enabled but switched off before the frame, so their pending Starts must
  // not run.
  EXPECT_TRUE(Take().empty());
}

TEST_F(TreeChangesInHooks, AComponentAddedInAwakeAwakensAtOnceAndStartsWithTheOthers) {
  AddProbe(*a, "a", "Awake", [&](Probe& self) { AddProbe(self.gameObject(), "added"); });
  AddProbe(*a, "a2");
  parent->SetActive(true);
  // The added probe's two hooks are nested inside a's Awake, before a's own OnEnable. Having been
  // enabled first, it also leads the Starts and Updates below, although it was added last.
  EXPECT_EQ(Take(), (Lines{"a.Awake", "added.Awake", "added.OnEnable", "a.OnEnable", "a2.Awake", "a2.OnEnable"}));
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"added.Start", "a.Start", "a2.Start", "added.Update", "a.Update", "a2.Update"}));
}

TEST_F(TreeChangesInHooks, AnObjectMadeInStartAwakensAtOnceAndStartsOnTheNextFrameBeforeItsFirstUpdate) {
  AddProbe(*a, "a", "Start", [&](Probe&) {
    GameObject& made = world.CreateObject("Made");
    AddProbe(made, "made");
  });
  parent->SetActive(true);
  world.RunFrame(1.0 / 60);
  // The new object has no inactive parent, so it wakes within a's Start, but it gets neither Start
  // nor Update in this frame.
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "made.Awake", "made.OnEnable", "a.Update"}));
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"made.Start", "a.Update", "made.Update"}));
}

TEST_F(TreeChangesInHooks, ASiblingDestroyedInUpdateStillFinishesTheFrameThenHearsOnDisableAndOnDestroy) {
  parent->SetActive(true);
  // The parent is already active here, so AddProbe wakes the probe at once. Destroy only marks b,
  // which is why b still updates after a.
  AddProbe(*a, "a", "Update", [&](Probe&) { Destroy(*b); });
  Ref<Probe> bp = &AddProbe(*b, "b");
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update",
                           "b.Update", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(bp);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"a.Update"}));
}

TEST_F(TreeChangesInHooks, ASiblingDestroyedAtOnceInUpdateIsSkippedSafely) {
  parent->SetActive(true);
  // b is gone while the update walk is still under way, so the walk must not touch the place b
  // held. Its OnDisable and OnDestroy run inside a's Update, and its own Update is missing.
  AddProbe(*a, "a", "Update", [&](Probe&) { world.DestroyImmediate(*b); });
  AddProbe(*b, "b");
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.Update",
                           "b.OnDisable", "b.OnDestroy"}));
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"a.Update"}));
}

TEST_F(TreeChangesInHooks, AnObjectDestroyedBeforeItsFirstFrameStillRunsItAndOneDestroyedAtOnceNeverStarts) {
  parent->SetActive(true);
  AddProbe(*a, "a");
  Destroy(*a);
  world.RunFrame(1.0 / 60);
  // Start and Update of the frame still run: the object exists until the frame ends.
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.OnDisable", "a.OnDestroy"}));
  GameObject& c = world.CreateObject("C");
  AddProbe(c, "c");
  world.DestroyImmediate(c);
  world.RunFrame(1.0 / 60);
  // c was awake and enabled, so it hears OnDisable and OnDestroy, but the frame finds no Start
  // left to run for it.
  EXPECT_EQ(Take(), (Lines{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnDestroy"}));
}

TEST_F(TreeChangesInHooks, AnObjectDestroyedByAnotherObjectsOnDestroyGoesInTheSameFrame) {
  parent->SetActive(true);
  // This Destroy is called while the frame's destructions are being carried out, so they have to
  // go on until no newly marked object is left.
  AddProbe(*a, "a", "OnDestroy", [&](Probe&) { Destroy(*b); });
  Ref<Probe> bp = &AddProbe(*b, "b");
  world.RunFrame(1.0 / 60);
  // Drops the waking and starting lines of the first frame.
  Take();
  Destroy(*a);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"a.Update", "b.Update", "a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}));
  EXPECT_FALSE(bp);
}

TEST_F(TreeChangesInHooks, AChildThatLeavesItsParentInAwakeMakesNoSiblingMissItsActivation) {
  GameObject& c = world.CreateObject("C", &parent->transform());
  // Leaving takes a out of the parent's child list during the walk, and b moves from index 1 to 0.
  // A walk that simply went on to index 1 would find c and miss b.
  AddProbe(*a, "a", "Awake", [&](Probe&) { a->transform().SetParent(nullptr); });
  AddProbe(*b, "b");
  AddProbe(c, "c");
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "c.Awake", "c.OnEnable"}));
  EXPECT_EQ(parent->childCount(), 2u);
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_TRUE(c.activeInHierarchy());
}

TEST_F(TreeChangesInHooks, AChildThatLeavesItsDyingParentInOnDisableMakesNoSiblingMissItsHooks) {
  GameObject& outside = world.CreateObject("Outside");
  GameObject& c = world.CreateObject("C", &parent->transform());
  parent->SetActive(true);
  // a moves out of the dying tree in the middle of its deactivation, so it must be spared the
  // destruction that follows.
  AddProbe(*a, "a", "OnDisable", [&](Probe&) { a->transform().SetParent(&outside.transform()); });
  AddProbe(*b, "b");
  Ref<Probe> cp = &AddProbe(c, "c");
  Take();
  Destroy(*parent);
  world.RunFrame(1.0 / 60);
  // a leaves while the tree is being deactivated; the move wakes it again under its new parent.
  EXPECT_EQ(Take(), (Lines{"a.Start", "b.Start", "c.Start", "a.Update", "b.Update", "c.Update", "a.OnDisable",
                           "a.OnEnable", "b.OnDisable", "c.OnDisable", "b.OnDestroy", "c.OnDestroy"}));
  EXPECT_FALSE(cp);
  EXPECT_EQ(a->transform().parent(), &outside.transform());
  EXPECT_TRUE(a->activeInHierarchy());
}

TEST_F(TreeChangesInHooks, ARootThatTurnsPersistentWhileItsSceneUnloadsMakesNoOtherRootMissItsHooks) {
  parent->SetActive(true);
  GameObject& keeper = world.CreateObject("Keeper");
  GameObject& next = world.CreateObject("Next");
  // The move to the persistent scene takes keeper out of the list of roots being unloaded, and
  // next must still get its turn.
  AddProbe(keeper, "keeper", "OnDisable", [&](Probe&) { MarkPersistent(keeper); });
  Ref<Probe> np = &AddProbe(next, "next");
  world.RunFrame(1.0 / 60);
  Take();
  world.scenes().UnloadScene("Test");
  world.RunFrame(1.0 / 60);
  // keeper is enabled again after its move but does not start again, as its Start ran in the first
  // frame.
  EXPECT_EQ(Take(),
            (Lines{"keeper.OnDisable", "keeper.OnEnable", "next.OnDisable", "next.OnDestroy", "keeper.Update"}));
  EXPECT_FALSE(np);
  EXPECT_EQ(keeper.scene(), &world.scenes().persistentScene());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"keeper.Update"}));
}

TEST_F(TreeChangesInHooks, AnObjectDestroyingItselfAtOnceInStartIsLeftAloneAfterwards) {
  parent->SetActive(true);
  // The probe dies inside its own Start. The queue must go on to b without returning to a, which
  // then gets no Update.
  AddProbe(*a, "a", "Start", [&](Probe&) { world.DestroyImmediate(*a); });
  AddProbe(*b, "b");
  world.RunFrames(2);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "a.OnDisable", "a.OnDestroy",
                           "b.Start", "b.Update", "b.Update"}));
}

TEST_F(TreeChangesInHooks, ASiblingDestroyedAtOnceInAwakeIsPassedOverAndTheNextOneStillWakes) {
  GameObject& c = world.CreateObject("C", &parent->transform());
  // b is removed from the child list before it ever woke, and the walk still has to find c behind
  // the gap.
  AddProbe(*a, "a", "Awake", [&](Probe&) { world.DestroyImmediate(*b); });
  AddProbe(*b, "b");
  AddProbe(c, "c");
  parent->SetActive(true);
  EXPECT_EQ(Take(), (Lines{"a.Awake", "a.OnEnable", "c.Awake", "c.OnEnable"}));  // b never woke: no OnDestroy
  // a and c remain; b left the child list at once, without waiting for a frame to end.
  EXPECT_EQ(parent->childCount(), 2u);
}
