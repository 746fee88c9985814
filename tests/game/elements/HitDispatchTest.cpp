/*
 * Drives a body part's trigger contact straight into OnTriggerEnter, with no physics step, and
 * checks whether it arrives at an element's OnHit. The fixture wires up one run controller, one
 * part and one element whose collider sits on a child. The tests then vary the run state, the
 * part's alive flag, the controller or the collider's layer, and read the element's hit counter.
 */
#include <gtest/gtest.h>

#include <any>
#include <memory>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "game/elements/Element.h"
#include "game/frame/State.h"
#include "game/player/BlobMuscle.h"
#include "game/run/Gameplay.h"

namespace {

// Counts the contacts that reach it and remembers the last body part.
struct CountingElement : Element {
  ENGINE_COMPONENT(CountingElement)
 public:
  int hits = 0;
  const BlobMuscle* lastPart = nullptr;
  void Init() override {}
  void OnHit(IPlayerCollider& collider) override {
    ++hits;
    // The cast gives null for a collider that is not a BlobMuscle, so comparing lastPart with the
    // fixture's part also proves which part made the contact.
    lastPart = dynamic_cast<BlobMuscle*>(&collider);
  }
};

struct IdleState : State {
  void Enter(const std::any&) override {}
  void Exit() override {}
  void Execute() override {}
};

// A run controller on an inactive object with only the states the dispatch reads.
struct HitDispatch : ::testing::Test {
  engine::World world;
  Gameplay* run = nullptr;
  BlobMuscle* part = nullptr;
  CountingElement* element = nullptr;
  engine::BoxCollider* elementBox = nullptr;

  HitDispatch() {
    world.scenes().CreateScene("Test");
    engine::GameObject& controller = world.CreateObject("Gameplay");
    controller.SetActive(false);
    run = &controller.AddComponent<Gameplay>();
    // Init, Play and Win are the states the tests switch to; the idle versions do nothing on entry
    // or exit, so a state change adds no effects of its own.
    run->stateManagerRef().AddState(Gameplay::GameState::Init, std::make_unique<IdleState>());
    run->stateManagerRef().AddState(Gameplay::GameState::Play, std::make_unique<IdleState>());
    run->stateManagerRef().AddState(Gameplay::GameState::Win, std::make_unique<IdleState>());
    world.Statics<GameplayStatics>().instance = run;

    engine::GameObject& body = world.CreateObject("Body");
    body.SetLayer(9);
    body.AddComponent<engine::SphereCollider>().SetIsTrigger(true);
    part = &body.AddComponent<BlobMuscle>();
    part->type = BlobType::ArmLeft;

    // An element whose collider sits on a child, as element templates carry it.
    engine::GameObject& root = world.CreateObject("Gem");
    element = &root.AddComponent<CountingElement>();
    engine::GameObject& shape = world.CreateObject("Collider", &root.transform());
    shape.SetLayer(10);
    elementBox = &shape.AddComponent<engine::BoxCollider>();
  }
  void Touch() { part->OnTriggerEnter(*elementBox); }
};

TEST_F(HitDispatch, AContactWhilePlayingReachesTheElementAboveTheCollider) {
  run->ChangeState(Gameplay::GameState::Play);
  Touch();
  EXPECT_EQ(element->hits, 1);
  EXPECT_EQ(element->lastPart, part);
}

TEST_F(HitDispatch, ContactsBeforeTheRunAfterItOrOfADeadPartNeverReachOnHit) {
  run->ChangeState(Gameplay::GameState::Init);
  Touch();
  run->ChangeState(Gameplay::GameState::Win);
  Touch();
  run->ChangeState(Gameplay::GameState::Play);
  part->alive = false;
  Touch();
  EXPECT_EQ(element->hits, 0);

  // The run is still in Play and the part lives again, so only the absent controller can hold back
  // this contact.
  part->alive = true;
  world.Statics<GameplayStatics>().instance = nullptr;  // no run controller at all
  Touch();
  EXPECT_EQ(element->hits, 0);
}

TEST_F(HitDispatch, ContactsOffTheElementLayersOrWithoutAnElementAreIgnored) {
  run->ChangeState(Gameplay::GameState::Play);
  elementBox->gameObject().SetLayer(0);
  Touch();
  EXPECT_EQ(element->hits, 0);

  // Layer 11 does count as an element layer, as the last contact below shows, so the wall is
  // ignored only because no element sits above its collider.
  engine::GameObject& bare = world.CreateObject("Wall");
  bare.SetLayer(11);
  part->OnTriggerEnter(bare.AddComponent<engine::BoxCollider>());
  EXPECT_EQ(element->hits, 0);

  elementBox->gameObject().SetLayer(11);  // the second element layer
  Touch();
  EXPECT_EQ(element->hits, 1);
}

}  // namespace
