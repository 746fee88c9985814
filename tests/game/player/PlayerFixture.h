// The player tests' world: headless, the test fixtures first, then the game's assets; a scene with
// a main camera looking along +Z and the test character (a small blob of six parts) loaded and
// initialised with the built-in look.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "game/meta/ShopManager.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"
#include "game/player/Character.h"

namespace playertest {

inline engine::WorldConfig Config() {
  engine::WorldConfig c;
  c.assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/player/fixtures",
                  std::string(BLOBWAY_SOURCE_DIR) + "/assets", std::string(BLOBWAY_BINARY_DIR) + "/assets"};
  return c;
}

struct PlayerWorld {
  engine::World world{Config()};
  engine::Camera* camera = nullptr;
  Character* character = nullptr;

  // skin: the equipped skin before the blob is built ("Default": the fixture's own look).
  explicit PlayerWorld(const std::string& skin = ShopManager::DEFAULT_SKIN) {
    world.scenes().CreateScene("Test");
    engine::GameObject& cam = world.CreateObject("Camera");
    cam.SetTag(engine::Camera::MAIN_CAMERA_TAG);
    cam.transform().SetPosition({0, 0, -10});
    camera = &cam.AddComponent<engine::Camera>();
    ShopManager::Instance()->SetCurrentSkin(skin);
    engine::GameObject* tmpl = world.resources().LoadTemplate("Player/TestCharacter");
    engine::GameObject& obj = engine::Instantiate(*tmpl);
    character = obj.GetComponent<Character>();
    character->mainCamera = camera;
    character->Init();
  }

  Blob& blob() { return *character->Blob(); }
  BlobMuscle& part(BlobType t) { return *blob().Muscle(t); }
  engine::Transform& head() { return *character->Head(); }
};

}  // namespace playertest
