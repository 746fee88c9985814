// BlobMuscle: one body part of the blob with its trigger collider. It holds references only (its
// renderer and its blob live in the same blob tree and die with it). When its trigger first
// touches a collider on an element layer while the run is played, it calls OnHit on the Element
// above that collider. Connect/Disconnect scale it in and out over 0.35 s (a tween it owns).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "game/player/BlobType.h"
#include "game/player/IPlayerCollider.h"

class Blob;
class BlobRenderer;

class BlobMuscle : public engine::Component, public IPlayerCollider {
  ENGINE_COMPONENT(BlobMuscle)
 public:
  // Seconds of the scale tween of Connect and Disconnect.
  static constexpr float SCALE_TIME = 0.35f;

  BlobType type = BlobType::Head;
  bool alive = true;
  // The renderer of the same type, set by Blob::Init.
  engine::Ref<BlobRenderer> blobRenderer;
  // The owning blob, set by Blob::Init.
  engine::Ref<::Blob> blob;
  engine::TweenHandle scaleTween;

  ::Blob* Blob() const;
  // Only stores the owner.
  void Init(::Blob& owner);

  // Regains the part: alive, renderer shown, local scale tweened to 1.
  void Connect();
  // Knocks the part off: not alive, local scale tweened to 0, renderer hidden at the end.
  void Disconnect();

  void OnTriggerEnter(engine::Collider& other) override;
  void Reflect(engine::Reflector& r) override;
};
