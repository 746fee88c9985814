// BlobRenderer: marks the visible piece of one body part (its object holds the meshes). Show and
// Hide switch that object on and off; it owns nothing and does nothing per frame.
#pragma once

#include "engine/core/Component.h"
#include "game/player/BlobType.h"

class BlobRenderer : public engine::Component {
  ENGINE_COMPONENT(BlobRenderer)
 public:
  BlobType type = BlobType::Head;

  void Hide();
  void Show();

  void Reflect(engine::Reflector& r) override;
};
