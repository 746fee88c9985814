// BlockObstacle: a row of fixed blocks of which the authored ones are present. Each block has a
// box collider on the obstacle's own object (added at Init when missing); present blocks are
// shown with their collider on. Every body part touching one is knocked off. References its
// block children and its own colliders; nothing runs per frame.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"

namespace engine {
class BoxCollider;
}

class BlockObstacle : public Element {
  ENGINE_COMPONENT(BlockObstacle)
 public:
  std::vector<engine::Ref<engine::GameObject>> blocks;
  // Whether block i is present; replaced by all false when it has not one entry per block.
  std::vector<bool> actives;
  // Box colliders on this object, one per block (completed by Init).
  std::vector<engine::Ref<engine::BoxCollider>> colliders;

  // Completes colliders and actives, then shows block i and enables collider i exactly when
  // actives[i].
  void Init() override;
  // Blob::Decrease(collider) on the run's blob; HIT at 1.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
