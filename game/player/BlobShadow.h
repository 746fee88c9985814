// BlobShadow: the soft dark spot on the road under the blob, which makes the figure read as
// standing on the road instead of floating over it. It lives on its own child of the character
// (the road's surface), follows the head sideways and the blob's size, shrinks while the head
// jumps, and hides while the character flies (air parts, the finish), once the run is lost or won, and
// whenever no character is set. Visual only: it touches no state of the run. Runs in LateUpdate,
// after the head has moved.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Character;
namespace engine {
class MeshRenderer;
}

class BlobShadow : public engine::Component {
  ENGINE_COMPONENT(BlobShadow)
 public:
  engine::Ref<Character> character;
  float radius = 0.7f;          // of the spot under a blob of size 1, world units
  float height = 0.03f;         // above the road, so it never fights the road's surface for depth
  float jumpShrink = 0.45f;     // the spot's size is divided by 1 + jumpShrink x the head's height
  float minVisibleSize = 0.2f;  // a spot smaller than this (jump apex of a tiny blob) is hidden

  // Where the spot goes and whether it shows; also called by LateUpdate.
  void Follow();
  void Awake() override;
  void LateUpdate() override { Follow(); }
  void Reflect(engine::Reflector& r) override;

 private:
  void Show(bool visible);
  engine::Ref<engine::MeshRenderer> renderer_;  // the spot's renderer on this object, found once
};
