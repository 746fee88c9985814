// BlobElement: a blob piece lying on the road. The first body part that touches it hides it and
// gives the blob back its first lost part (or, with none lost, grows it). It references its
// renderer (a child or its own object) so the run can skin it with the bubble material; nothing
// runs per frame.
#pragma once

#include "engine/core/Ref.h"
#include "game/elements/Element.h"
#include "game/elements/IBubbleMaterial.h"

namespace engine {
class Renderer;
}

class BlobElement : public Element, public IBubbleMaterial {
  ENGINE_COMPONENT(BlobElement)
 public:
  // The piece's renderer.
  engine::Ref<engine::Renderer> render;

  void Init() override {}
  // Hides the piece; Blob::Increase() on the run's blob; sound BLOB_BACK at 0.8.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }
  // Sets the shared material of render.
  void SetMaterial(engine::Material* material) override;

  void Reflect(engine::Reflector& r) override;
};
