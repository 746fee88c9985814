#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/elements/GroupElement.h"
#include "game/track/GroupPath.h"
#include "tests/support/ExpectNear.h"

using engine::Vec3;
using RoadCreator::GroupPath;

namespace {

// An element that records its Init calls (and what it saw of its segment at that moment).
struct ProbeElement : Element {
  ENGINE_COMPONENT(ProbeElement)
 public:
  std::vector<std::string>* journal = nullptr;
  bool segmentWasBuiltAtInit = false;
  Vec3 positionAtInit{0.0f};

  void Init() override {
    if (journal) journal->push_back(gameObject().name());
    segmentWasBuiltAtInit = GetGroupPath() && GetGroupPath()->Initialized();
    positionAtInit = transform().position();
  }
  void OnHit(IPlayerCollider&) override {}
};

using testsupport::ExpectNear;

// Where the test segment (below) puts an element at distance d: t = d / 20.5 of its 20 units
// (the length counts n samples of 0.5, the centre line n - 1 of them).
Vec3 Along(float d) { return {5.0f + 20.0f * d / 20.5f, 0, 0}; }

struct ElementPlacement : ::testing::Test {
  engine::World world;
  std::vector<std::string> journal;
  ElementPlacement() { world.scenes().CreateScene("Test"); }

  // A straight segment from the origin along +Z, turned to run along world +X from (5, 0, 0):
  // 41 samples, length 20.5.
  GroupPath& MakeRoad(std::vector<Vec3> points = {{0, 0, 0}, {0, 0, 20}}) {
    engine::GameObject& g = world.CreateObject("Road");
    g.transform().SetPosition({5, 0, 0});
    g.transform().SetRotation(engine::Euler(0, 90, 0));
    GroupPath& road = g.AddComponent<GroupPath>();
    road.points = std::move(points);
    return road;
  }
  template <class T = ProbeElement>
  T& Add(const std::string& name, engine::Component& parent, float position) {
    engine::GameObject& g = world.CreateObject(name, &parent.transform());
    T& e = g.template AddComponent<T>();
    e.SetPosition(position);
    if constexpr (std::is_same_v<T, ProbeElement>) e.journal = &journal;
    return e;
  }
};

TEST_F(ElementPlacement, AnElementInsideAGroupIsMeasuredFromTheGroupsPosition) {
  GroupPath& road = MakeRoad();
  GroupElement& group = Add<GroupElement>("Group", road, 10);
  ProbeElement& inner = Add("Inner", group, 3);
  road.Init();

  EXPECT_EQ(inner.GetGroupElement(), &group);
  EXPECT_EQ(inner.GetGroupPath(), &road);
  EXPECT_EQ(group.GetGroupElement(), nullptr);
  EXPECT_FLOAT_EQ(inner.LocalPosition(), 3.0f);
  EXPECT_FLOAT_EQ(inner.Position(), 13.0f);
  // Placed at t = 13 / 20.5 along world +X from the segment's origin.
  ExpectNear(inner.transform().position(), road.GetPointAtTime(13.0f / road.Length()));
  ExpectNear(inner.transform().position(), Along(13));
  ExpectNear(inner.transform().rotation() * engine::VEC3_FORWARD, {1, 0, 0});
}

TEST_F(ElementPlacement, NestedGroupsAddUpAndAnElementBelowAPlainObjectIsNotInTheGroup) {
  GroupPath& road = MakeRoad();
  GroupElement& outer = Add<GroupElement>("Outer", road, 4);
  GroupElement& inner = Add<GroupElement>("Inner", outer, 5);
  ProbeElement& leaf = Add("Leaf", inner, 2);
  engine::GameObject& deco = world.CreateObject("Deco", &outer.transform());
  engine::GameObject& deeper = world.CreateObject("Deeper", &deco.transform());
  ProbeElement& orphan = deeper.AddComponent<ProbeElement>();
  orphan.SetPosition(7);
  road.Init();

  EXPECT_FLOAT_EQ(leaf.Position(), 11.0f);
  // Its direct parent carries no group: measured from the segment's start.
  EXPECT_EQ(orphan.GetGroupElement(), nullptr);
  EXPECT_EQ(orphan.GetGroupPath(), &road);
  EXPECT_FLOAT_EQ(orphan.Position(), 7.0f);
  ExpectNear(orphan.transform().position(), Along(7));
}

TEST_F(ElementPlacement, UpdatePositionMovesTheElementOnlyWhenItsPositionChanged) {
  GroupPath& road = MakeRoad();
  ProbeElement& e = Add("E", road, 0);
  road.Init();
  // The segment's own placement does not record a placement: the first UpdatePosition runs.
  e.transform().SetPosition({100, 100, 100});
  e.UpdatePosition();
  ExpectNear(e.transform().position(), {5, 0, 0});

  e.transform().SetPosition({100, 100, 100});
  e.UpdatePosition();
  ExpectNear(e.transform().position(), {100, 100, 100});

  e.SetPosition(4);
  ExpectNear(e.transform().position(), {100, 100, 100});  // SetPosition alone does not move it
  e.UpdatePosition();
  ExpectNear(e.transform().position(), Along(4));
}

TEST_F(ElementPlacement, UpdatePositionBeforeTheSegmentIsBuiltOnlyFindsTheSegmentAndGroup) {
  GroupPath& road = MakeRoad();
  GroupElement& group = Add<GroupElement>("Group", road, 2);
  ProbeElement& e = Add("E", group, 1);
  e.transform().SetPosition({-1, -1, -1});
  e.UpdatePosition();
  EXPECT_EQ(e.GetGroupPath(), &road);
  EXPECT_EQ(e.GetGroupElement(), &group);
  ExpectNear(e.transform().position(), {-1, -1, -1});

  // Outside any segment an element is never moved.
  engine::GameObject& loose = world.CreateObject("Loose");
  ProbeElement& free = loose.AddComponent<ProbeElement>();
  free.SetPosition(3);
  free.UpdatePosition();
  EXPECT_EQ(free.GetGroupPath(), nullptr);
  ExpectNear(free.transform().position(), {0, 0, 0});
}

TEST_F(ElementPlacement, TheSegmentClampsPlacementToItsEndsWhileUpdatePositionDoesNotClampAbove) {
  GroupPath& road = MakeRoad();
  ProbeElement& past = Add("Past", road, 50);
  ProbeElement& before = Add("Before", road, -4);
  road.Init();
  ExpectNear(past.transform().position(), road.GetPointAtTime(1.0f));
  ExpectNear(past.transform().position(), {25, 0, 0});
  ExpectNear(before.transform().position(), {5, 0, 0});

  // UpdatePosition hands the segment t = 50 / 20.5; the segment answers its nearer end.
  past.transform().SetPosition({0, 0, 0});
  past.UpdatePosition();
  ExpectNear(past.transform().position(), {25, 0, 0});
}

TEST_F(ElementPlacement, InitPlacesEveryActiveElementThenInitialisesThemInTreeOrderBeforeMarkingTheSegmentBuilt) {
  GroupPath& road = MakeRoad();
  ProbeElement& first = Add("First", road, 8);
  GroupElement& group = Add<GroupElement>("Group", road, 12);
  ProbeElement& inner = Add("Inner", group, 1);
  ProbeElement& hidden = Add("Hidden", road, 2);
  hidden.gameObject().SetActive(false);
  ProbeElement& last = Add("Last", road, 3);
  road.Init();

  EXPECT_TRUE(road.Initialized());
  EXPECT_EQ(journal, (std::vector<std::string>{"First", "Inner", "Last"}));
  ASSERT_EQ(road.elements.size(), 4u);  // First, Group, Inner, Last
  EXPECT_EQ(road.elements[1].Get(), &group);
  // Each element was already in place, and the segment not yet marked built, when Init ran.
  EXPECT_FALSE(first.segmentWasBuiltAtInit);
  ExpectNear(first.positionAtInit, Along(8));
  ExpectNear(inner.positionAtInit, Along(13));
  ExpectNear(last.positionAtInit, Along(3));
  // Left where it was created: at its parent's origin.
  ExpectNear(hidden.transform().position(), {5, 0, 0});
}

TEST_F(ElementPlacement, ASegmentThatCouldNotBeBuiltPlacesAndInitialisesNothing) {
  GroupPath& road = MakeRoad({{0, 0, 0}});
  ProbeElement& e = Add("E", road, 1);
  road.Init();
  EXPECT_TRUE(road.elements.empty());
  EXPECT_TRUE(journal.empty());
  ExpectNear(e.transform().position(), {5, 0, 0});
}

TEST_F(ElementPlacement, GetLengthIsThePositionOfTheLastActiveElementOfTheGroup) {
  GroupPath& road = MakeRoad();
  GroupElement& group = Add<GroupElement>("Group", road, 0);
  Add("A", group, 4);
  Add("B", group, 12);
  ProbeElement& off = Add("Off", group, 30);
  off.gameObject().SetActive(false);
  GroupElement& empty = Add<GroupElement>("Empty", road, 6);
  road.Init();
  EXPECT_FLOAT_EQ(group.GetLength(), 12.0f);
  EXPECT_FLOAT_EQ(empty.GetLength(), 6.0f);

  // A group further along reaches further.
  group.SetPosition(5);
  EXPECT_FLOAT_EQ(group.GetLength(), 17.0f);
}

}  // namespace
