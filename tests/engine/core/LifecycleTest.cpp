/*
 * Drives a World through whole frames and checks what its components hear and in what order.
 * Recorder appends tagged hook names to the file-wide g_log, which tests compare with an expected
 * list, while the HookCounts classes count their per-frame calls instead. The later tests turn to
 * what Instantiate does with references, how lookups walk the tree and how SetParent treats a
 * pose. The log is shared by all Worlds here, so it must be cleared before a stretch whose lines
 * are compared alone.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

std::vector<std::string> g_log;

struct Recorder : Component {
  ENGINE_COMPONENT(Recorder)
 public:
  // Read at each call. Awake and OnEnable run inside AddComponent on an active object, so a tag
  // set on the returned reference comes too late for them and they log as "r".
  std::string tag = "r";
  void Awake() override { g_log.push_back(tag + ".Awake"); }
  void OnEnable() override { g_log.push_back(tag + ".OnEnable"); }
  void Start() override { g_log.push_back(tag + ".Start"); }
  void Update() override { g_log.push_back(tag + ".Update"); }
  void OnDisable() override { g_log.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { g_log.push_back(tag + ".OnDestroy"); }
};

struct LinkHolder : Component {
  ENGINE_COMPONENT(LinkHolder)
 public:
  Ref<GameObject> target;
  Ref<Recorder> recorder;
  // Both references go to the Reflector by name; the Instantiate test expects a copy to carry
  // both.
  void Reflect(Reflector& r) override {
    Field(r, "target", target);
    Field(r, "recorder", recorder);
  }
};

// Per-frame hooks reached three ways: overridden in a base without its own declaration, in the
// declared class itself, and in a subclass of a declared class that has no declaration.
struct HookCounts {
  int fixed = 0, update = 0, late = 0, gui = 0;
  bool operator==(const HookCounts&) const = default;
};
struct TicksInBase : Component {
  HookCounts counts;
  void FixedUpdate() override { ++counts.fixed; }
  void Update() override { ++counts.update; }
  void LateUpdate() override { ++counts.late; }
  void OnGUI() override { ++counts.gui; }
};
// Adds the declaration but no hook, so its counts move only if the overrides inherited from the
// base are noticed.
struct InheritsTicks : TicksInBase {
  ENGINE_COMPONENT(InheritsTicks)
};
struct OwnTicks : Component {
  ENGINE_COMPONENT(OwnTicks)
 public:
  HookCounts counts;
  void FixedUpdate() override { ++counts.fixed; }
  void Update() override { ++counts.update; }
  void LateUpdate() override { ++counts.late; }
  void OnGUI() override { ++counts.gui; }
};
struct Silent : Component {
  ENGINE_COMPONENT(Silent)
 public:
  HookCounts counts;
};
// Uses the declaration inherited from Silent, which overrides no hook. Judging by Silent alone
// would leave all four counts at zero.
struct LoudSubclass : Silent {
  void FixedUpdate() override { ++counts.fixed; }
  void Update() override { ++counts.update; }
  void LateUpdate() override { ++counts.late; }
  void OnGUI() override { ++counts.gui; }
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    world.scenes().CreateScene("Test");
  }
  World world;
};

}  // namespace

TEST_F(LifecycleTest, AwakeAndOnEnableRunAtOnceAndStartOnTheNextFrameBeforeUpdate) {
  GameObject& g = world.CreateObject("A");
  g.AddComponent<Recorder>();
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  world.RunFrame(1.0 / 60);
  // The log was not cleared after the first check, so the list repeats its two lines; this also
  // shows that neither hook ran again.
  EXPECT_EQ(g_log, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
}

// The update list drops switched-off components at the end of the frame and takes switched-on
// ones at its end; wherever the gaps are (first, last, several, made out of order), the rest keep
// their order.
TEST(Lifecycle, TheUpdateOrderKeepsItsCourseWhereverComponentsAreSwitchedOffAndOn) {
  struct Step {
    std::vector<int> off, on;          // switched in this order, between two frames
    std::vector<std::string> updates;  // the next frame's updates
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  // Steps build on each other. In the second case 1 and 4 go off, leaving r0 r2 r3 r5; then 3 goes
  // off and 1 comes back, giving r0 r2 r5 and r1 at the end, with 4 still off. The third case
  // shows that even off and on between the same two frames costs a component its place.
  const Case cases[] = {
      {"two gaps, the later first", {{{4, 1}, {}, {"r0", "r2", "r3", "r5"}}, {{5}, {}, {"r0", "r2", "r3"}}}},
      {"two gaps, the earlier first, and a return",
       {{{1, 4}, {}, {"r0", "r2", "r3", "r5"}}, {{3}, {1}, {"r0", "r2", "r5", "r1"}}}},
      {"the first off and on again at once", {{{0}, {0}, {"r1", "r2", "r3", "r4", "r5", "r0"}}}},
      {"the last off", {{{5}, {}, {"r0", "r1", "r2", "r3", "r4"}}, {{}, {5}, {"r0", "r1", "r2", "r3", "r4", "r5"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_log.clear();
    // A new World for each case, since the steps leave components switched off.
    World w;
    w.scenes().CreateScene("Test");
    std::vector<Recorder*> recorders;
    for (int i = 0; i < 6; ++i) {
      recorders.push_back(&w.CreateObject("R" + std::to_string(i)).AddComponent<Recorder>());
      recorders.back()->tag = "r" + std::to_string(i);
    }
    // Gets the Starts over with, so that the steps begin with all six components already updating
    // in creation order.
    w.RunFrame(1.0 / 60);
    for (const Step& step : c.steps) {
      for (int i : step.off) recorders[static_cast<size_t>(i)]->SetEnabled(false);
      for (int i : step.on) recorders[static_cast<size_t>(i)]->SetEnabled(true);
      g_log.clear();
      w.RunFrame(1.0 / 60);
      std::vector<std::string> updates;
      for (const std::string& line : g_log)
        if (line.ends_with(".Update")) updates.push_back(line.substr(0, line.size() - 7));
      EXPECT_EQ(updates, step.updates);
    }
  }
}

TEST_F(LifecycleTest, DeactivationRunsOnDisableOnTheWholeSubtreeAndStopsUpdates) {
  GameObject& parent = world.CreateObject("P");
  GameObject& child = world.CreateObject("C", &parent.transform());
  child.AddComponent<Recorder>().tag = "c";
  world.RunFrame(1.0 / 60);
  g_log.clear();
  // Only the parent's own switch is turned; the child becomes inactive through it, which is why
  // switching the parent back on is enough to revive the child.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable"}));
  world.RunFrame(1.0 / 60);
  // The size is still 1: the frame added no Update for the inactive child.
  EXPECT_EQ(g_log.size(), 1u);
  parent.SetActive(true);
  world.RunFrame(1.0 / 60);
  // No second "c.Start": it ran in the first frame and is not repeated on reactivation. The Update
  // comes in the very next frame.
  EXPECT_EQ(g_log, (std::vector<std::string>{"c.OnDisable", "c.OnEnable", "c.Update"}));
}

TEST_F(LifecycleTest, EveryOverriddenPerFrameHookRunsWhereverInTheClassTreeItIsOverridden) {
  GameObject& g = world.CreateObject("A");
  // These pointers lead into the components themselves, so a component must stay at its address
  // while more are added to the same object.
  const std::vector<std::pair<const char*, HookCounts*>> cases{
      {"in a base", &g.AddComponent<InheritsTicks>().counts},
      {"in the class", &g.AddComponent<OwnTicks>().counts},
      {"in an undeclared subclass", &g.AddComponent<LoudSubclass>().counts},
  };
  world.RunFrame(0.02);  // Start, one fixed step, Update, LateUpdate
  world.RunGUI();
  for (const auto& [where, counts] : cases) EXPECT_EQ(*counts, (HookCounts{1, 1, 1, 1})) << where;
}

TEST_F(LifecycleTest, DestroyTakesEffectAtTheEndOfTheFrameAndRefsThenReadNone) {
  GameObject& g = world.CreateObject("A");
  Ref<Recorder> rec = &g.AddComponent<Recorder>();
  Ref<GameObject> ref = &g;
  world.Destroy(g);
  // Destroy has only marked the object so far, and the reference still finds it.
  EXPECT_TRUE(ref);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(ref);
  // The component goes with its object, so a reference to either reads as none.
  EXPECT_FALSE(rec);
  EXPECT_EQ(g_log.back(), "r.OnDestroy");
}

TEST_F(LifecycleTest, InstantiateCopiesTheTreeAndRepointsInnerReferences) {
  GameObject& original = world.CreateObject("Root");
  GameObject& inner = world.CreateObject("Inner", &original.transform());
  auto& rec = inner.AddComponent<Recorder>();
  auto& holder = original.AddComponent<LinkHolder>();
  GameObject& outside = world.CreateObject("Outside");
  holder.target = &inner;
  holder.recorder = &rec;
  GameObject& copy = world.Instantiate(original);
  auto* copyHolder = copy.GetComponent<LinkHolder>();
  ASSERT_NE(copyHolder, nullptr);
  // The target lay inside the copied tree, so the copy points to its own "Inner" and not to the
  // original's.
  EXPECT_EQ(copyHolder->target.Get(), copy.Find("Inner"));
  EXPECT_EQ(copyHolder->recorder.Get(), copy.Find("Inner")->GetComponent<Recorder>());
  holder.target = &outside;
  GameObject& copy2 = world.Instantiate(original);
  // "Outside" is not part of the copied tree and has no counterpart in the copy, so the reference
  // is kept as it was.
  EXPECT_EQ(copy2.GetComponent<LinkHolder>()->target.Get(), &outside);
  // An object an earlier copy copied, outside the tree copied now, stays the original.
  GameObject& other = world.CreateObject("Other");
  other.AddComponent<LinkHolder>().target = &inner;
  GameObject& copy3 = world.Instantiate(other);
  EXPECT_EQ(copy3.GetComponent<LinkHolder>()->target.Get(), &inner);
}

TEST_F(LifecycleTest, LookupsRunDepthFirstAndSkipInactiveUnlessAsked) {
  GameObject& root = world.CreateObject("Root");
  GameObject& a = world.CreateObject("A", &root.transform());
  GameObject& a1 = world.CreateObject("A1", &a.transform());
  GameObject& b = world.CreateObject("B", &root.transform());
  a1.AddComponent<Recorder>().tag = "a1";
  b.AddComponent<Recorder>().tag = "b";
  auto all = root.GetComponentsInChildren<Recorder>();
  ASSERT_EQ(all.size(), 2u);
  // A1 lies deeper than B but comes first, because the whole subtree of A is searched before its
  // sibling B.
  EXPECT_EQ(all[0]->tag, "a1");
  a.SetActive(false);
  // A1 is inactive through its parent A, so the search passes on to B.
  EXPECT_EQ(root.GetComponentInChildren<Recorder>()->tag, "b");
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true)->tag, "a1");
  EXPECT_EQ(a1.GetComponentInParent<Recorder>(true)->tag, "a1");
}

TEST_F(LifecycleTest, SetParentKeepsTheWorldPoseOrTheLocalPose) {
  GameObject& p = world.CreateObject("P");
  p.transform().SetPosition({10, 0, 0});
  p.transform().SetRotation(Euler(0, 90, 0));
  GameObject& c = world.CreateObject("C");
  c.transform().SetPosition({0, 0, 5});
  c.transform().SetParent(&p.transform(), true);
  // The kept pose needs a new local position: the offset (-10, 0, 5) from the parent, turned back
  // by 90 degrees, is (-5, 0, -10).
  EXPECT_NEAR(glm::distance(c.transform().position(), Vec3(0, 0, 5)), 0.0f, 1e-4f);
  GameObject& d = world.CreateObject("D");
  d.transform().SetLocalPosition({0, 0, 1});
  // With false the local (0, 0, 1) stays and the object moves: the parent's turn makes it (1, 0,
  // 0), added to (10, 0, 0).
  d.transform().SetParent(&p.transform(), false);
  // Local +Z of a parent turned 90 degrees about Y points along world +X.
  EXPECT_NEAR(glm::distance(d.transform().position(), Vec3(11, 0, 0)), 0.0f, 1e-4f);
}
