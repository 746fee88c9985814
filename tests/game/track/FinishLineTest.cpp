/*
 * Checks the geometry of the finish flight, what Init does to a finish without gates, and the
 * trigger that ends the run. The flight is a straight line from the finish along its forward axis,
 * and the curve times flyHeight is added to its height. Positions are worked out by hand from a
 * finish at (2, 1, 5), so each expected point can be recomputed. The trigger's callback is called
 * directly, without a physics step.
 */
#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/track/FinishLine.h"
#include "game/track/WinTrigger.h"
#include "tests/support/ExpectNear.h"

using engine::Vec3;

namespace {

using testsupport::ExpectNear;

struct Finish : ::testing::Test {
  engine::World world;
  Finish() { world.scenes().CreateScene("Test"); }
  // A finish at (2, 1, 5) facing world +X.
  FinishLine& Make() {
    engine::GameObject& g = world.CreateObject("FinishLine");
    g.transform().SetPosition({2, 1, 5});
    // Forward is +Z, and a turn of 90 degrees about Y takes it to +X.
    g.transform().SetRotation(engine::Euler(0, 90, 0));
    return g.AddComponent<FinishLine>();
  }
};

TEST_F(Finish, TheFlightRunsStraightAlongTheForwardAxisLiftedByTheCurve) {
  FinishLine& finish = Make();
  finish.length = 10;
  EXPECT_TRUE(finish.IsAirLine());
  EXPECT_FLOAT_EQ(finish.Length(), 10);
  ExpectNear(finish.OutDirection(), {1, 0, 0});
  ExpectNear(finish.EndPoint(), {12, 1, 5});
  ExpectNear(finish.GetDirectionAtTime(0.7f) * engine::VEC3_FORWARD, {1, 0, 0});
  // The default curve is the constant 1: flyHeight above the line all the way.
  ExpectNear(finish.GetPointAtTime(0), {2, 4, 5});
  // Halfway, x is 2 + 0.5 * 10 = 7 and y is 1 + 1 * 3 = 4, with the default flyHeight of 3.
  ExpectNear(finish.GetPointAtTime(0.5f), {7, 4, 5});
  ExpectNear(finish.GetPointAtTime(1), {12, 4, 5});
  // flyingPosition still carries the flight's height after the calls above.
  EXPECT_FLOAT_EQ(finish.flyingPosition.y, 4);

  // A curve that is 0 at both ends takes off and lands on the line.
  finish.flyCurve = engine::AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
  ExpectNear(finish.GetPointAtTime(0), {2, 1, 5});
  ExpectNear(finish.GetPointAtTime(0.5f), {7, 4, 5});
  ExpectNear(finish.GetPointAtTime(1), {12, 1, 5});
}

TEST_F(Finish, APitchedFinishDriftsLinearlyToTheHeightOfItsEnd) {
  FinishLine& finish = Make();
  finish.transform().SetRotation(engine::LookRotation(engine::Normalize(Vec3{3, -4, 0})));  // down 4 in 5
  finish.length = 10;
  finish.flyHeight = 0;
  // The direction is (0.6, -0.8, 0), so 10 units lead to (2 + 6, 1 - 8) = (8, -7).
  ExpectNear(finish.EndPoint(), {8, -7, 5});
  // A quarter of the way gives x = 2 + 1.5 and y = 1 - 2. At 1.5, checked next, x stops at 8 while
  // y goes on to 1 - 8 * 1.5 = -11.
  ExpectNear(finish.GetPointAtTime(0.25f), {3.5f, -1, 5});
  // Beyond the end the straight line stays clamped while the height keeps drifting.
  ExpectNear(finish.GetPointAtTime(1.5f), {8, -11, 5});
}

TEST_F(Finish, WithoutGatesInitKeepsTheTriggerWhereItWasAuthored) {
  FinishLine& finish = Make();
  engine::GameObject& trigger = world.CreateObject("Trigger", &finish.transform());
  // An offset that no default would produce, so any move by Init shows up.
  trigger.transform().SetLocalPosition({0, 3, 8});
  finish.winTrigger = &trigger;
  finish.Init();
  EXPECT_TRUE(finish.elements.empty());
  ExpectNear(trigger.transform().localPosition(), {0, 3, 8});
}

TEST(WinTriggerContact, OnlyAColliderOnThePlayersLayerFiresItAndOnlyOnce) {
  engine::World world;
  world.scenes().CreateScene("Test");
  engine::GameObject& g = world.CreateObject("WinTrigger");
  WinTrigger& trigger = g.AddComponent<WinTrigger>();
  trigger.playerLayer = 9;
  engine::GameObject& stranger = world.CreateObject("Stranger");
  stranger.SetLayer(10);
  engine::BoxCollider& strangerBox = stranger.AddComponent<engine::BoxCollider>();
  engine::GameObject& player = world.CreateObject("Head");
  player.SetLayer(9);
  engine::BoxCollider& playerBox = player.AddComponent<engine::BoxCollider>();

  trigger.OnTriggerEnter(strangerBox);
  EXPECT_TRUE(g.activeSelf());
  trigger.OnTriggerEnter(playerBox);  // no run controller: it still disarms itself
  // Switching its own object off is what keeps the trigger from firing again.
  EXPECT_FALSE(g.activeSelf());
}

}  // namespace
