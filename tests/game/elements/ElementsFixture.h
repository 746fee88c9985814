// The element tests' world: headless, the test fixtures first (level 21, one straight road of
// 400 units along +Z from the origin), then the game's assets; the start-up screen loaded and the
// run started, so the run controller, the character and its blob are live. Elements come from
// their templates, placed where a test wants them: off the road (nothing touches them; the test
// calls OnHit with a body part of the blob) or on the road ahead (the run's physics touches them).
#pragma once

#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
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

namespace elementtest {

// The sandbox level of the fixtures.
constexpr int SANDBOX_LEVEL = 21;
// Where nothing of the run reaches.
inline const engine::Vec3 OFF_ROAD{0.0f, -100.0f, 0.0f};

inline std::vector<std::string> Roots() {
  return {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/elements/fixtures",
          std::string(BLOBWAY_SOURCE_DIR) + "/assets", std::string(BLOBWAY_BINARY_DIR) + "/assets"};
}

struct RunWorld {
  engine::World world;
  engine::HeadlessBackend backend{world};

  static engine::WorldConfig Config(uint64_t seed) {
    engine::WorldConfig c;
    c.seed = seed;
    c.assetRoots = Roots();
    return c;
  }

  // level: the profile's level for this run; start: tap the start control (state Play).
  explicit RunWorld(int level = SANDBOX_LEVEL, bool start = true, uint64_t seed = 1) : world(Config(seed)) {
    Profile::Instance()->SetLevel(level);
    // These runs start past the home screen's once-per-game start-up overlay.
    HomeScene::SetNum(1);
    world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);
    engine::RectTransform* control = nullptr;
    backend.RunUntil(
        [&] {
          StartControl* s = world.FindObjectOfType<StartControl>();
          control = s ? s->GetComponent<engine::RectTransform>() : nullptr;
          return control != nullptr;
        },
        600);
    if (start && control) backend.TapRect(*control);
  }

  Gameplay& game() { return *Gameplay::Instance(); }
  Character& character() { return *game().Character(); }
  Blob& blob() { return *character().Blob(); }
  BlobMuscle& Part(BlobType type) { return *blob().Muscle(type); }

  // A live copy of template path at world position at (facing +Z), its Init not yet called.
  engine::GameObject& Spawn(const std::string& path, const engine::Vec3& at = OFF_ROAD) {
    engine::GameObject* original = world.resources().LoadTemplate(path);
    EXPECT_NE(original, nullptr) << path;
    engine::GameObject& copy = engine::Instantiate(*original, nullptr);
    copy.transform().SetPosition(at);
    return copy;
  }
  // The element of type T on a spawned template's root, Init called.
  template <class T>
  T& SpawnElement(const std::string& path, const engine::Vec3& at = OFF_ROAD) {
    T* element = Spawn(path, at).GetComponent<T>();
    EXPECT_NE(element, nullptr) << path;
    element->Init();
    return *element;
  }
  // A point on the road straight ahead of the character's start, distance world units along it.
  engine::Vec3 Ahead(float distance) { return {0.0f, 0.0f, distance}; }
  // Runs frames until the character has passed world z (or the run ended, or limit frames).
  void RunPast(float z, int limit = 600) {
    backend.RunUntil(
        [&] { return character().transform().position().z > z || game().CurrentState() != Gameplay::GameState::Play; },
        limit);
  }
};

}  // namespace elementtest
