// GateElement: a gate across the road that shows either a blob model (the blob grows by 0.2) or
// a mace model (it shrinks by 0.2), drawn at Init. The first body part through it switches its
// collider off, so it acts once. Also used as the finish gates, which the finish part
// initialises and shows. References children of its own object; nothing runs per frame.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"
#include "game/elements/IBubbleMaterial.h"

namespace engine {
class Collider;
class Renderer;
}  // namespace engine

class GateElement : public Element, public IBubbleMaterial {
  ENGINE_COMPONENT(GateElement)
 public:
  // Growth or shrink of a pass, in blob size.
  static constexpr float SIZE_STEP = 0.2f;

  engine::Ref<engine::GameObject> blobModel;
  engine::Ref<engine::GameObject> maceModel;
  // Renderer skinned with the bubble material.
  engine::Ref<engine::Renderer> render;
  // The first active collider on the gate or below it (found by Init).
  engine::Ref<engine::Collider> hitCollider;

  // Finds hitCollider and shows the blob model or the mace model with equal chance.
  void Init() override;
  // Body parts of a blob only: switches hitCollider off, grows (BLOB_BACK) or shrinks
  // (HIT) the part's blob by SIZE_STEP, hides both models.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }
  void SetMaterial(engine::Material* material) override;
  // The finish gates are hidden until the finish shows them, so they are skinned while hidden.
  bool SkinWhenInactive() const override { return true; }

  void Reflect(engine::Reflector& r) override;
};
