// The run tests' world: headless, the test fixtures first (levels 7, 9 and 11 to 15), then the game's
// assets; the start-up screen loaded with the player's level set, waiting on the home screen.
// ShrinkPad is a test element that shrinks the blob once, for the lost run.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "game/elements/Element.h"
#include "game/meta/HomeScene.h"
#include "game/persistence/Profile.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"
#include "game/player/Character.h"
#include "game/run/Gameplay.h"
#include "game/run/StartControl.h"
#include "game/track/Level.h"
#include "tests/support/Recorded.h"

namespace runtest {

// Shrinks the touching part's blob by `amount`, once (its collider goes off).
struct ShrinkPad : Element {
  ENGINE_COMPONENT(ShrinkPad)
 public:
  float amount = 0.2f;
  int hits = 0;
  void Init() override {}
  void OnHit(IPlayerCollider& collider) override {
    ++hits;
    if (auto* c = GetComponent<engine::Collider>()) c->SetEnabled(false);
    if (auto* part = dynamic_cast<BlobMuscle*>(&collider)) part->Blob()->Decrease(amount);
  }
  void Reflect(engine::Reflector& r) override {
    Element::Reflect(r);
    engine::Field(r, "amount", amount);
  }
};

inline std::vector<std::string> Roots() {
  return {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/run/fixtures", std::string(BLOBWAY_SOURCE_DIR) + "/assets",
          std::string(BLOBWAY_BINARY_DIR) + "/assets"};
}

inline void RegisterTestTypes() { engine::Registry::Instance().RegisterComponent<ShrinkPad>("ShrinkPad"); }

struct RunWorld {
  engine::World world;
  engine::HeadlessBackend backend{world};
  engine::RectTransform* start = nullptr;

  static engine::WorldConfig Config(std::vector<std::string> roots = Roots()) {
    RegisterTestTypes();
    engine::WorldConfig c;
    c.assetRoots = std::move(roots);
    return c;
  }

  // roots: where the assets come from, first match wins (the run tests' fixtures by default).
  explicit RunWorld(int level, std::vector<std::string> roots = Roots()) : world(Config(std::move(roots))) {
    Profile::Instance()->SetLevel(level);
    // These runs start past the home screen's once-per-game start-up overlay.
    HomeScene::SetNum(1);
    world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);
    backend.RunUntil(
        [&] {
          StartControl* s = world.FindObjectOfType<StartControl>();
          start = s ? s->GetComponent<engine::RectTransform>() : nullptr;
          return start != nullptr;
        },
        600);
  }

  Gameplay& game() { return *Gameplay::Instance(); }
  Character& character() { return *game().Character(); }
  Blob& blob() { return *character().Blob(); }
  ::Level& level() { return *game().Level(); }
  // The player's tap on the home screen's start control.
  bool Start() { return start && backend.TapRect(*start); }
  engine::RecordingAnalytics& analytics() { return recorded::Analytics(world); }
  bool SceneLoaded(const std::string& name) { return world.scenes().GetSceneByName(name) != nullptr; }
};

}  // namespace runtest
