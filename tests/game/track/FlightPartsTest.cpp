/*
 * Checks the parts of a level that are flown: the air jump between two roads, the finish with
 * gates and the finish with balloons. The AirJump fixture builds a small level by hand and links
 * its parts, as a jump takes its line from its neighbours. The finish tests load real templates
 * instead and follow the order of a run: Init sets up and hides, Enter shows and starts, Exit
 * stops. Where the blob, its sounds or its head matter, a whole run from the elements fixture
 * stands behind the finish.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/services/RecordingAudioDevice.h"
#include "engine/services/Services.h"
#include "game/elements/BonusCoinElement.h"
#include "game/elements/GateElement.h"
#include "game/track/AirLine.h"
#include "game/track/FinishLine.h"
#include "game/track/FinishLinePlus.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"
#include "tests/game/elements/ElementsFixture.h"
#include "tests/support/ExpectNear.h"
#include "tests/support/Recorded.h"

using engine::Vec3;

namespace {

// Gives the shared check a default tolerance of 1e-3, as positions here pass through several
// rotations and over distances of 100 units.
void ExpectNear(const Vec3& actual, const Vec3& expected, float eps = 1e-3f) {
  testsupport::ExpectNear(actual, expected, eps);
}

// An element that only marks where it is and whether Init ran.
struct Marker : Element {
  ENGINE_COMPONENT(Marker)
 public:
  // Set only by Init, so a test can tell an element that was merely placed from one that was set
  // up.
  bool initialised = false;
  void Init() override { initialised = true; }
  void OnHit(IPlayerCollider&) override {}
};

// A level [road going down, air jump, road] linked as a run links it (without a run).
struct AirJump : ::testing::Test {
  // The world owns the objects that the pointers below refer to, so they are valid only as long as
  // it lives.
  engine::World world;
  Level* level = nullptr;
  AirLine* jump = nullptr;
  RoadCreator::GroupPath* landing = nullptr;
  std::vector<Marker*> markers;

  AirJump() {
    world.scenes().CreateScene("Test");
    engine::GameObject& root = world.CreateObject("Level");
    level = &root.AddComponent<Level>();
    // The road ends going downhill, which gives the jump a sloping line; on a flat one, errors in
    // height or direction could go unnoticed.
    Road(root, "Takeoff", {{0, 0, 0}, {0, 0, 10}, {0, -4, 30}});
    engine::GameObject& air = world.CreateObject("Jump", &root.transform());
    jump = &air.AddComponent<AirLine>();
    landing = &Road(root, "Landing", {{0, 0, 0}, {0, 0, 20}});
    // Each marker has its own x, which must survive, while y = 7 and z = -3 are off the arc, so
    // placing a marker changes them.
    for (float x : {0.0f, -1.5f, 2.0f, 0.5f}) {
      engine::GameObject& g = world.CreateObject("Marker", &air.transform());
      g.transform().SetLocalPosition({x, 7, -3});
      markers.push_back(&g.AddComponent<Marker>());
    }
    // Runs once all three parts exist, as it links neighbours; the tests rely on the jump's
    // Backward and Next.
    level->ValidateLevelPart();
  }
  RoadCreator::GroupPath& Road(engine::GameObject& root, const char* name, std::vector<Vec3> points) {
    engine::GameObject& g = world.CreateObject(name, &root.transform());
    auto& road = g.AddComponent<RoadCreator::GroupPath>();
    // The points have to be in place before CreateRoad builds the road from them.
    road.points = std::move(points);
    road.CreateRoad();
    return road;
  }
};

}  // namespace

TEST_F(AirJump, WithTheConstantCurveTheFlightRunsThreeAboveTheLineToTheNextPartsStart) {
  jump->Init();
  EXPECT_TRUE(jump->IsAirLine());
  EXPECT_FLOAT_EQ(jump->Length(), 100);
  const Vec3 s = jump->transform().position();
  const Vec3 e = landing->transform().position();
  // The jump leaves in the direction in which the road before it ends, for its full length of 100.
  ExpectNear(jump->EndPoint(), s + jump->Backward->OutDirection() * 100.0f);
  ExpectNear(e, jump->EndPoint());
  for (float t : {0.0f, 0.1f, 0.5f, 0.9f, 1.0f}) {
    const Vec3 line = s + (e - s) * t;
    // The lift is straight up in the world, not square to the sloping line.
    ExpectNear(jump->GetPointAtTime(t), line + Vec3(0, 3, 0));
  }
  ExpectNear(jump->GetDirectionAtTime(0.3f) * engine::VEC3_FORWARD, engine::Normalize(e - s));
}

TEST_F(AirJump, FourElementsSpreadOverTheMiddleOfTheArcKeepingTheirSidewaysPlace) {
  jump->Init();
  // Element i sits at 0.2 + i * 0.15, so the fourth is at 0.2 + 0.45 = 0.65.
  const float spread[] = {0.2f, 0.35f, 0.5f, 0.65f};
  const float sideways[] = {0.0f, -1.5f, 2.0f, 0.5f};
  for (size_t i = 0; i < markers.size(); ++i) {
    SCOPED_TRACE(i);
    const Vec3 local = markers[i]->transform().localPosition();
    // The arc is given in world space and the markers in the jump's, so the point is converted
    // before comparing.
    const Vec3 arc = jump->transform().InverseTransformPoint(jump->GetPointAtTime(spread[i]));
    EXPECT_FLOAT_EQ(local.x, sideways[i]);
    EXPECT_NEAR(local.y, arc.y, 1e-3f);
    EXPECT_NEAR(local.z, arc.z, 1e-3f);
    // Init places the elements but leaves their own Init uncalled.
    EXPECT_FALSE(markers[i]->initialised);
  }
}

TEST_F(AirJump, WithoutANeighbourInitLeavesTheElementsAlone) {
  // Without a next part there is no line to spread along, so the markers keep their authored
  // height of 7.
  jump->Next = nullptr;
  jump->Init();
  for (const Marker* m : markers) EXPECT_EQ(m->transform().localPosition().y, 7.0f);
}

TEST(FinishGates, AFinishOfEightGatesShowsFiveToSevenWithTheTriggerAtTheLastOneShown) {
  std::set<int> amounts;
  // The number of gates is drawn at random, so many seeded worlds are tried; each seed repeats its
  // own draw.
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    engine::WorldConfig config;
    config.seed = seed;
    engine::World world(config);
    world.scenes().CreateScene("Test");
    engine::GameObject* tree = world.resources().LoadTemplate("FinishLine");
    ASSERT_NE(tree, nullptr);
    FinishLine& finish = *engine::Instantiate(*tree).GetComponent<FinishLine>();
    // Away from the origin and turned, so that a mix-up of local and world space would show in the
    // trigger checks.
    finish.transform().SetPosition({4, 2, -7});
    finish.transform().SetRotation(engine::Euler(0, 30, 0));
    finish.Init();
    ASSERT_EQ(finish.elements.size(), 8u);
    // These bounds also keep the index amount - 1 used below inside the eight gates.
    ASSERT_GE(finish.amount, 5);
    ASSERT_LE(finish.amount, 7);
    amounts.insert(finish.amount);
    for (size_t i = 0; i < finish.elements.size(); ++i) {
      const GateElement& gate = *finish.elements[i];
      EXPECT_FALSE(gate.gameObject().activeSelf()) << i;
      // Only the gates to be shown were set up (one model each).
      const bool setUp = gate.blobModel->activeSelf() != gate.maceModel->activeSelf();
      // A gate that was set up has exactly one of its two models on, so the two states differ; in
      // the others they are equal.
      EXPECT_EQ(setUp, static_cast<int>(i) < finish.amount) << i;
    }
    const engine::Transform& trigger = finish.winTrigger->transform();
    // With an amount of 5 the trigger stands at elements[4], the fifth gate.
    ExpectNear(trigger.position(), finish.elements[static_cast<size_t>(finish.amount - 1)]->transform().position());
    ExpectNear(trigger.forward(), finish.OutDirection());

    finish.Enter();
    for (size_t i = 0; i < finish.elements.size(); ++i)
      EXPECT_EQ(finish.elements[i]->gameObject().activeSelf(), static_cast<int>(i) < finish.amount) << i;
  }
  // All three amounts must have come up across the seeds, and no other.
  EXPECT_EQ(amounts, (std::set<int>{5, 6, 7}));
}

TEST(FinishGates, EnteringTheFinishTurnsTheBlobIntoABubbleWithTheFinishSound) {
  elementtest::RunWorld r;
  engine::GameObject* tree = r.world.resources().LoadTemplate("FinishLine");
  ASSERT_NE(tree, nullptr);
  FinishLine& finish = *engine::Instantiate(*tree).GetComponent<FinishLine>();
  // Keeps the finish away from the run's own track.
  finish.transform().SetPosition(elementtest::OFF_ROAD);
  finish.Init();
  finish.Enter();
  EXPECT_TRUE(r.blob().bubbleOnly);
  EXPECT_TRUE(r.Part(BlobType::Body).alive);
  // The bubble keeps the body and drops the limbs, of which one leg is checked.
  EXPECT_FALSE(r.Part(BlobType::LegLeft).alive);
  auto& audio = recorded::Audio(r.world);
  EXPECT_EQ(audio.Count("Sounds/DM-CGS-46"), 1);
}

// The alpha is (25 - distance) / 5 held between 0 and 1: 21 gives 0.8, 10 gives 3 and so 1, 40
// gives -3 and so 0.
TEST(BalloonFinish, ItIsNotAnAirPartAndBalloonsFadeInBetweenTwentyFiveAndTwentyUnits) {
  engine::World world;
  world.scenes().CreateScene("Test");
  FinishLinePlus& plus = world.CreateObject("Finish").AddComponent<FinishLinePlus>();
  EXPECT_FALSE(plus.IsAirLine());
  struct Case {
    float distance, alpha;
  };
  for (const Case& c : {Case{22.5f, 0.5f}, Case{20, 1}, Case{10, 1}, Case{25, 0}, Case{40, 0}, Case{21, 0.8f}})
    EXPECT_NEAR(plus.AlphaAt(c.distance), c.alpha, 1e-5f) << c.distance;
}

TEST(BalloonFinish, EnteringShowsTheBalloonsJumpsAndFadesThemByTheirDistanceToTheHead) {
  elementtest::RunWorld r;
  engine::GameObject* tree = r.world.resources().LoadTemplate("Parts/BalloonFinish");
  ASSERT_NE(tree, nullptr);
  FinishLinePlus& plus = *engine::Instantiate(*tree).GetComponent<FinishLinePlus>();
  // The balloon finish starts where the character stands.
  plus.transform().SetPosition(r.character().transform().position());
  // front() and back() below need at least one balloon.
  ASSERT_FALSE(plus.bonusElements.empty());
  for (const auto& b : plus.bonusElements) EXPECT_FALSE(b->gameObject().activeSelf());

  plus.Enter();
  EXPECT_TRUE(plus.active);
  EXPECT_TRUE(r.character().jumping);
  // Read from the shared material: since the first and last balloon must show different alphas at
  // once, they cannot be using the same material.
  auto alphaOf = [](const BonusCoinElement& b) { return b.balloonRender->sharedMaterial()->color.a; };
  // Taken right after Enter and before a frame runs, so it is the same head position the fading
  // used.
  const engine::Vec3 head = r.character().Head()->position();
  for (const auto& b : plus.bonusElements) {
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_NEAR(alphaOf(*b), plus.AlphaAt(engine::Distance(b->transform().position(), head)), 1e-4f);
  }
  // Far balloons are invisible, near ones opaque.
  EXPECT_FLOAT_EQ(alphaOf(*plus.bonusElements.back()), 0.0f);
  EXPECT_FLOAT_EQ(alphaOf(*plus.bonusElements.front()), 1.0f);

  plus.Exit();
  EXPECT_FALSE(plus.active);
  BonusCoinElement& last = *plus.bonusElements.back();
  // At 5 units a balloon would be fully opaque if fading still ran, so an alpha that stays 0 after
  // the frame shows that Exit stopped it.
  last.transform().SetPosition(head + Vec3(0, 0, 5));
  r.backend.RunFrame();
  EXPECT_FLOAT_EQ(alphaOf(last), 0.0f);  // no fading once left
}
