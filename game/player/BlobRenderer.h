// BlobRenderer: marks the visible piece of one body part (its object holds the meshes; it sits in
// the skin model, not under the body part). Show and Hide switch that object on and off; while
// its part scales in or out, the part's tween passes the scale on. Nothing runs per frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "game/player/BlobType.h"

class BlobRenderer : public engine::Component {
  ENGINE_COMPONENT(BlobRenderer)
 public:
  BlobType type = BlobType::Head;

  void Hide();
  void Show();
  // Local scale = the authored local scale x factor (the body part's own scale).
  void FollowScale(float factor);

  void Awake() override;

  void Reflect(engine::Reflector& r) override;

 private:
  engine::Vec3 baseScale{1.0f};
};
