// Trigger contacts through the World's fixed steps: the enter / stay / exit sequence, exact
// shapes (turned and stretched boxes), sides that leave in the middle of a contact, callbacks
// that switch off, destroy or add colliders, and colliders that change size or arrive late.
#include <cmath>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"

namespace physics_test {
namespace {

using TriggerContacts = PhysicsFixture;

TEST_F(TriggerContacts, AMovingSphereEntersStaysAndExitsATriggerBoxOnceEach) {
  MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& ball = MakeSphere("Ball", {-3, 0, 0}, 0.5f, false);
  // The ball spans x +- 0.5 and the zone -1..1, so they overlap for -1.5 < x < 1.5; at exactly
  // +-1.5 they only touch, which is no contact.
  struct Expect {
    float x;
    const char* kind;  // nullptr: no events
  };
  const Expect timeline[] = {{-2.0f, nullptr}, {-1.5f, nullptr}, {-1.0f, "enter"}, {-0.5f, "stay"}, {0.0f, "stay"},
                             {1.0f, "stay"},   {1.5f, "exit"},   {2.0f, nullptr},  {3.0f, nullptr}};
  Step();
  Take();
  for (const Expect& e : timeline) {
    ball.transform().SetPosition({e.x, 0, 0});
    Step();
    Events expected;
    if (e.kind) expected = {std::string("Ball ") + e.kind + " Zone", std::string("Zone ") + e.kind + " Ball"};
    EXPECT_EQ(TakeSorted(), expected) << "ball at x = " << e.x;
  }
}

TEST_F(TriggerContacts, ContactsLastWhileNothingMovesAndTheStepDoesNoQueries) {
  MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  MakeSphere("Ball", {0.5f, 0, 0}, 0.5f, false);
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball enter Zone", "Zone enter Ball"}));
  Step(3);
  EXPECT_EQ(Take().size(), 6u);
  EXPECT_EQ(physics().lastStep().moved, 0);
  EXPECT_EQ(physics().lastStep().treeQueries, 0);
  EXPECT_EQ(physics().contactCount(), 1);
}

struct ShapeCase {
  const char* what;
  Vec3 boxEuler;
  Vec3 boxScale;
  Vec3 parentScale;
  Vec3 ballPosition;
  float ballRadius;
  bool touches;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.what; }

class TriggerShapes : public PhysicsFixture, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(TriggerShapes, ABoxTouchesWhatItsTurnedAndStretchedVolumeReaches) {
  const ShapeCase& c = GetParam();
  GameObject& parent = world.CreateObject("Parent");
  parent.transform().SetLocalScale(c.parentScale);
  GameObject& box = Make("Box", {0, 0, 0}, &parent.transform());
  box.transform().SetLocalEulerAngles(c.boxEuler);
  box.transform().SetLocalScale(c.boxScale);
  BoxCollider& collider = AddBox(box, {2, 2, 2}, true);
  MakeSphere("Ball", c.ballPosition, c.ballRadius, false);
  Step();
  EXPECT_EQ(!Take().empty(), c.touches);
  if (c.boxEuler.y == 45.0f) {
    // For the turned box the bounds must not decide: the ball overlaps them in every case.
    Bounds b = collider.bounds();
    for (int i = 0; i < 3; ++i)
      EXPECT_LT(std::fabs(c.ballPosition[i] - b.center[i]), b.extents[i] + c.ballRadius) << "axis " << i;
  }
}

const Vec3 ONE(1.0f);

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerShapes,
    ::testing::Values(
        // A 2x2x2 box turned 45 degrees about y: its bounds reach sqrt(2) on x and z, its faces
        // lie at distance 1 along the diagonals.
        ShapeCase{"inside the bounds of a turned box but outside the box",
                  {0, 45, 0},
                  ONE,
                  ONE,
                  {1.2f, 0, 1.2f},
                  0.1f,
                  false},
        ShapeCase{"inside a turned box", {0, 45, 0}, ONE, ONE, {0.9f, 0, 0.3f}, 0.1f, true},
        ShapeCase{"just short of a turned box's face", {0, 45, 0}, ONE, ONE, {1.0f, 0, 1.0f}, 0.4f, false},
        ShapeCase{"just into a turned box's face", {0, 45, 0}, ONE, ONE, {1.0f, 0, 1.0f}, 0.43f, true},
        // Scale (4, 1, 0.5): half extents 4, 1 and 0.5.
        ShapeCase{"far along a stretched axis", {0, 0, 0}, {4, 1, 0.5f}, ONE, {3.8f, 0, 0}, 0.1f, true},
        ShapeCase{"past the end of a stretched axis", {0, 0, 0}, {4, 1, 0.5f}, ONE, {4.2f, 0, 0}, 0.1f, false},
        ShapeCase{"beside a squashed axis", {0, 0, 0}, {4, 1, 0.5f}, ONE, {0, 0, 0.65f}, 0.1f, false},
        ShapeCase{"grazing into a squashed axis", {0, 0, 0}, {4, 1, 0.5f}, ONE, {0, 0, 0.55f}, 0.1f, true},
        ShapeCase{"stretched by a parent's scale", {0, 0, 0}, ONE, {4, 1, 0.5f}, {3.8f, 0, 0}, 0.1f, true},
        ShapeCase{"squashed by a parent's scale", {0, 0, 0}, ONE, {4, 1, 0.5f}, {0, 0, 0.65f}, 0.1f, false},
        ShapeCase{"negative scale mirrors, not shrinks", {0, 0, 0}, {-4, 1, 1}, ONE, {3.8f, 0, 0}, 0.1f, true},
        // Turned a quarter about y, the long axis lies along z.
        ShapeCase{
            "stretched then turned: along the new long axis", {0, 90, 0}, {4, 1, 0.5f}, ONE, {0, 0, 3.8f}, 0.1f, true},
        ShapeCase{
            "stretched then turned: off the old long axis", {0, 90, 0}, {4, 1, 0.5f}, ONE, {0.8f, 0, 0}, 0.1f, false}));

TEST_F(TriggerContacts, ASphereRadiusScalesWithTheLargestAxisOfTheLossyScale) {
  GameObject& parent = world.CreateObject("Parent");
  parent.transform().SetLocalScale({1, -3, 1});
  GameObject& ball = Make("Ball", {0, 0, 0}, &parent.transform());
  ball.transform().SetLocalScale({2, 1, 1});
  AddSphere(ball, 0.5f, true);                      // world radius 0.5 * max(|2|, |-3|, |1|) = 1.5
  MakeBox("Near", {1.9f, 0, 0}, {1, 1, 1}, false);  // face at 1.4
  MakeBox("Far", {-2.1f, 0, 0}, {1, 1, 1}, false);  // face at -1.6
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball enter Near", "Near enter Ball"}));
}

TEST_F(TriggerContacts, TwoNonTriggerCollidersNeverReportAndTwoTriggersDo) {
  struct Case {
    bool aTrigger, bTrigger;
    size_t events;
  };
  for (Case c : {Case{false, false, 0}, Case{true, false, 2}, Case{false, true, 2}, Case{true, true, 2}}) {
    std::vector<std::string> log;  // outlives the world, whose teardown may still report
    World w;
    w.scenes().CreateScene("Test");
    for (int i = 0; i < 2; ++i) {
      GameObject& g = w.CreateObject(i == 0 ? "A" : "B");
      g.transform().SetPosition({i * 0.5f, 0, 0});
      g.AddComponent<ContactLog>().out = &log;
      auto& s = g.AddComponent<SphereCollider>();
      s.SetIsTrigger(i == 0 ? c.aTrigger : c.bTrigger);
    }
    w.RunFrame(0.02);
    EXPECT_EQ(log.size(), c.events) << c.aTrigger << " " << c.bTrigger;
    EXPECT_EQ(w.physics().contactCount(), c.events ? 1 : 0);
  }
}

TEST_F(TriggerContacts, EveryComponentOfBothObjectsHearsTheOtherCollider) {
  GameObject& zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& ball = MakeSphere("Ball", {0, 0, 0}, 0.5f, false);
  auto& second = zone.AddComponent<ContactLog>();
  second.out = &events;
  second.label = "Zone2";
  // Disabled components are not running, but contacts are still news to them.
  second.SetEnabled(false);
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball enter Zone", "Zone enter Ball", "Zone2 enter Ball"}));
  EXPECT_EQ(zone.GetComponent<ContactLog>()->lastOther, ball.GetComponent<SphereCollider>());
  EXPECT_EQ(second.lastOther, ball.GetComponent<SphereCollider>());
  EXPECT_EQ(ball.GetComponent<ContactLog>()->lastOther, zone.GetComponent<BoxCollider>());
}

TEST_F(TriggerContacts, CollidersOfOneObjectDoNotTouchEachOtherButAChildsDo) {
  GameObject& body = MakeBox("Body", {0, 0, 0}, {2, 2, 2}, true);
  AddSphere(body, 0.5f, true);
  Step();
  EXPECT_TRUE(Take().empty());
  GameObject& hand = Make("Hand", {0.5f, 0, 0}, &body.transform());
  AddSphere(hand, 0.2f, false);
  Step();
  // The hand touches both of the body's colliders: one contact each.
  EXPECT_EQ(TakeSorted(), (Events{"Body enter Hand", "Body enter Hand", "Hand enter Body", "Hand enter Body"}));
}

// ---- leaving in the middle of a contact ----

enum class Leave { DisableCollider, DeactivateObject, DeactivateParent, DestroyObject, DestroyCollider };

struct LeaveCase {
  const char* what;
  Leave how;
  bool zoneLeaves;  // else the ball leaves
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.what; }

class LeavingContacts : public PhysicsFixture, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingContacts, TheSideThatLeavesHearsNothingMoreAndTheOtherHearsOneExit) {
  const LeaveCase& c = GetParam();
  GameObject& zoneHolder = world.CreateObject("ZoneHolder");
  GameObject& ballHolder = world.CreateObject("BallHolder");
  GameObject& zone = Make("Zone", {0, 0, 0}, &zoneHolder.transform());
  AddBox(zone, {2, 2, 2}, true);
  GameObject& ball = Make("Ball", {0.5f, 0, 0}, &ballHolder.transform());
  AddSphere(ball, 0.5f, false);
  Step(2);  // enter, stay
  Take();

  GameObject& leaver = c.zoneLeaves ? zone : ball;
  const std::string left = c.zoneLeaves ? "Zone" : "Ball";
  const std::string stays = c.zoneLeaves ? "Ball" : "Zone";
  Collider& leaverCollider = *leaver.GetComponent<Collider>();
  bool deferred = false;
  switch (c.how) {
    case Leave::DisableCollider:
      leaverCollider.SetEnabled(false);
      break;
    case Leave::DeactivateObject:
      leaver.SetActive(false);
      break;
    case Leave::DeactivateParent:
      (c.zoneLeaves ? zoneHolder : ballHolder).SetActive(false);
      break;
    case Leave::DestroyObject:
      Destroy(leaver);
      deferred = true;
      break;
    case Leave::DestroyCollider:
      Destroy(leaverCollider);
      deferred = true;
      break;
  }
  Step(3);
  Events e = Take();
  // A destroy takes effect at the end of the frame, after that frame's step.
  Events expectLeaver, expectStayer{stays + " exit " + left};
  if (deferred) {
    expectLeaver = {left + " stay " + stays};
    expectStayer.insert(expectStayer.begin(), stays + " stay " + left);
  }
  EXPECT_EQ(Of(e, left), expectLeaver);
  EXPECT_EQ(Of(e, stays), expectStayer);
  EXPECT_EQ(physics().contactCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, LeavingContacts,
                         ::testing::Values(LeaveCase{"ball collider disabled", Leave::DisableCollider, false},
                                           LeaveCase{"zone collider disabled", Leave::DisableCollider, true},
                                           LeaveCase{"ball deactivated", Leave::DeactivateObject, false},
                                           LeaveCase{"zone's parent deactivated", Leave::DeactivateParent, true},
                                           LeaveCase{"ball destroyed", Leave::DestroyObject, false},
                                           LeaveCase{"zone destroyed", Leave::DestroyObject, true},
                                           LeaveCase{"ball collider component destroyed", Leave::DestroyCollider,
                                                     false}));

TEST_F(TriggerContacts, ARejoiningColliderExitsThenEntersAgain) {
  MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& ball = MakeSphere("Ball", {0, 0, 0}, 0.5f, false);
  Step();
  Take();
  ball.SetActive(false);
  ball.SetActive(true);
  Step();
  EXPECT_EQ(Take(), (Events{"Zone exit Ball", "Zone enter Ball", "Ball enter Zone"}));
}

// ---- callbacks that change the world ----

TEST_F(TriggerContacts, AColliderSwitchedOffByTheFirstToucherIgnoresTheOthersOfTheSameStep) {
  // As a one-shot gate: the first body part that touches it switches the gate's collider off.
  GameObject& gate = MakeBox("Gate", {0, 0, 0}, {2, 2, 2}, true);
  for (const char* name : {"Head", "Leg"}) {
    GameObject& part = MakeSphere(name, {name[0] == 'H' ? -0.5f : 0.5f, 0.5f, 0}, 0.3f, true);
    part.GetComponent<ContactLog>()->onEnter = [](ContactLog&, Collider& other) { other.SetEnabled(false); };
  }
  Step(3);
  Events e = Take();
  Events head = Of(e, "Head"), leg = Of(e, "Leg");
  // Exactly one part entered, and it hears the exit as soon as the gate switched off.
  ASSERT_EQ(head.size() + leg.size(), 2u) << ::testing::PrintToString(e);
  const Events& first = head.empty() ? leg : head;
  const std::string name = head.empty() ? "Leg" : "Head";
  EXPECT_EQ(first, (Events{name + " enter Gate", name + " exit Gate"}));
  EXPECT_EQ(Of(e, "Gate"), (Events{"Gate enter " + name}));
  EXPECT_FALSE(gate.GetComponent<BoxCollider>()->registered());
}

TEST_F(TriggerContacts, ACallbackThatDestroysTheOtherObjectAtOnceIsSafe) {
  GameObject& bomb = MakeSphere("Bomb", {0, 0, 0}, 1.0f, true);
  MakeSphere("A", {0.5f, 0, 0}, 0.3f, false);
  MakeSphere("B", {-0.5f, 0, 0}, 0.3f, false);
  bomb.GetComponent<ContactLog>()->onEnter = [this](ContactLog&, Collider& other) {
    world.DestroyImmediate(other.gameObject());
  };
  Step(2);
  // The destroyed side never hears its enter; the bomb hears each exit when its victim goes.
  EXPECT_EQ(TakeSorted(), (Events{"Bomb enter A", "Bomb enter B", "Bomb exit A", "Bomb exit B"}));
  EXPECT_EQ(physics().colliderCount(), 1);
}

TEST_F(TriggerContacts, ACallbackThatDestroysTheOtherObjectLetsTheStepFinishFirst) {
  GameObject& bomb = MakeSphere("Bomb", {0, 0, 0}, 1.0f, true);
  MakeSphere("A", {0.5f, 0, 0}, 0.3f, false);
  bomb.GetComponent<ContactLog>()->onEnter = [](ContactLog&, Collider& other) { Destroy(other.gameObject()); };
  Step(2);
  EXPECT_EQ(TakeSorted(), (Events{"A enter Bomb", "Bomb enter A", "Bomb exit A"}));
}

TEST_F(TriggerContacts, ACallbackThatDeactivatesItsOwnObjectStopsItsRemainingComponents) {
  GameObject& zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  MakeSphere("Ball", {0, 0, 0}, 0.5f, false);
  zone.GetComponent<ContactLog>()->onEnter = [](ContactLog& self, Collider&) { self.gameObject().SetActive(false); };
  auto& later = zone.AddComponent<ContactLog>();
  later.out = &events;
  later.label = "Later";
  Step(2);
  // The zone left before the ball was told of the contact, so the ball never hears of it.
  EXPECT_EQ(Take(), (Events{"Zone enter Ball"}));
  EXPECT_EQ(physics().contactCount(), 0);
}

// Components whose class does not listen to triggers are passed over without a call; the ones
// after them still hear in order, and still hear nothing once a callback has stopped the rest.
struct Quiet : Component {
  ENGINE_COMPONENT(Quiet)
 public:
  void Update() override {}
};
// A subclass without its own declaration may override any hook, so it always hears.
struct LateListener : Quiet {
  std::vector<std::string>* out = nullptr;
  void OnTriggerStay(Collider& other) override { out->push_back("Late stay " + other.gameObject().name()); }
};

TEST_F(TriggerContacts, ComponentsThatDoNotListenArePassedOverAndTheRestHearInOrder) {
  struct Case {
    const char* what;
    bool firstStopsTheRest;
    Events expected;
  };
  const Case cases[] = {
      {"everyone after a quiet one hears",
       false,
       {"Zone enter Ball", "Zone2 enter Ball", "Zone stay Ball", "Zone2 stay Ball", "Late stay Ball", "Zone exit Ball",
        "Zone2 exit Ball"}},
      {"a callback that deactivates the object stops the listeners after the quiet ones", true, {"Zone enter Ball"}},
  };
  for (const Case& c : cases) {
    World w;
    w.scenes().CreateScene("Test");
    std::vector<std::string> heard;
    GameObject& zone = w.CreateObject("Zone");
    zone.AddComponent<Quiet>();
    auto& first = zone.AddComponent<ContactLog>();
    first.out = &heard;
    if (c.firstStopsTheRest) first.onEnter = [](ContactLog& self, Collider&) { self.gameObject().SetActive(false); };
    zone.AddComponent<Quiet>();
    zone.AddComponent<Quiet>();
    auto& second = zone.AddComponent<ContactLog>();
    second.out = &heard;
    second.label = "Zone2";
    zone.AddComponent<LateListener>().out = &heard;
    zone.AddComponent<BoxCollider>().SetIsTrigger(true);
    GameObject& ball = w.CreateObject("Ball");
    ball.AddComponent<SphereCollider>().SetRadius(0.5f);
    w.RunFrame(0.02);
    w.RunFrame(0.02);
    ball.transform().SetPosition({5, 0, 0});
    w.RunFrame(0.02);
    EXPECT_EQ(heard, c.expected) << c.what;
  }
}

TEST_F(TriggerContacts, AColliderAddedByACallbackIsFoundOnTheNextStep) {
  GameObject& zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  MakeSphere("Ball", {0, 0, 0}, 0.5f, false);
  bool spawned = false;
  zone.GetComponent<ContactLog>()->onEnter = [this, &spawned](ContactLog&, Collider&) {
    if (spawned) return;
    spawned = true;
    AddSphere(Make("Spawned", {0.2f, 0, 0}), 0.2f, true);
  };
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball enter Zone", "Zone enter Ball"}));
  Step();
  Events e = TakeSorted();
  EXPECT_EQ(Of(e, "Spawned"), (Events{"Spawned enter Ball", "Spawned enter Zone"}));
}

// ---- colliders that change or arrive ----

TEST_F(TriggerContacts, ABoxGrownAtRunTimeReachesAnUnmovedSphereAndShrinksAway) {
  // A column of stacked boxes: the collider covers the stack, centre at half its height.
  GameObject& column = MakeBox("Column", {0, 0, 0}, {1, 1, 1}, true);
  auto& box = *column.GetComponent<BoxCollider>();
  box.SetCenter({0, 0.5f, 0});
  MakeSphere("Ball", {0, 2.5f, 0}, 0.4f, false);  // bottom at 2.1
  Step();
  EXPECT_TRUE(Take().empty());
  auto setHeight = [&](int h) {
    box.SetCenter({0, h * 0.5f, 0});
    box.SetSize({1, static_cast<float>(h), 1});
  };
  setHeight(3);
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball enter Column", "Column enter Ball"}));
  // Only the column was re-tested: neither transform moved.
  EXPECT_EQ(physics().lastStep().moved, 1);
  setHeight(2);
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball exit Column", "Column exit Ball"}));
}

TEST_F(TriggerContacts, ATriggerFlagTurnedOffEndsTheContact) {
  GameObject& zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  MakeSphere("Ball", {0, 0, 0}, 0.5f, false);
  Step();
  Take();
  zone.GetComponent<BoxCollider>()->SetIsTrigger(false);
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball exit Zone", "Zone exit Ball"}));
}

TEST_F(TriggerContacts, AStaticColliderAddedAfterOthersMovedIsFound) {
  GameObject& ball = MakeSphere("Ball", {0, 0, 0}, 0.5f, true);
  for (int i = 1; i <= 5; ++i) {
    ball.transform().SetPosition({i * 1.0f, 0, 0});
    Step();
  }
  Step(2);  // the ball rests at x = 5
  EXPECT_EQ(physics().lastStep().moved, 0);
  MakeBox("Late", {5.5f, 0, 0}, {1, 1, 1}, false);
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball enter Late", "Late enter Ball"}));
}

TEST_F(TriggerContacts, AColliderWithABrokenPoseIsIgnoredUntilItIsFiniteAgain) {
  MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& ball = MakeSphere("Ball", {5, 0, 0}, 0.5f, false);
  Step();
  LogCapture cap;
  ball.transform().SetPosition({std::nanf(""), 0, 0});
  Step(3);
  EXPECT_TRUE(Take().empty());
  EXPECT_EQ(cap.CountContaining("collider on 'Ball' has a non-finite pose"), 1);
  // The tree still answers for everyone else.
  EXPECT_EQ(physics().OverlapSphere({0, 0, 0}, 0.1f).size(), 1u);
  ball.transform().SetPosition({0, 0, 0});
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball enter Zone", "Zone enter Ball"}));
}

TEST_F(TriggerContacts, MovingAParentMovesTheChildsCollider) {
  GameObject& carrier = world.CreateObject("Carrier");
  GameObject& part = Make("Part", {0, 0, 0}, &carrier.transform());
  AddSphere(part, 0.5f, true);
  MakeBox("Wall", {10, 0, 0}, {1, 4, 4}, false);
  Step();
  carrier.transform().SetPosition({9.5f, 0, 0});
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Part enter Wall", "Wall enter Part"}));
}

}  // namespace
}  // namespace physics_test
