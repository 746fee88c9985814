#include "game/player/BlobMuscle.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/elements/Element.h"
#include "game/frame/GameConst.h"
#include "game/player/Blob.h"
#include "game/player/BlobRenderer.h"
#include "game/run/Gameplay.h"

::Blob* BlobMuscle::Blob() const { return blob.Get(); }

void BlobMuscle::Init(::Blob& owner) { blob = &owner; }

void BlobMuscle::Connect() {
  alive = true;
  scaleTween.Kill();
  if (BlobRenderer* r = blobRenderer.Get()) r->Show();
  scaleTween = engine::Tween::Scale(gameObject(), engine::Vec3(1.0f), SCALE_TIME);
}

void BlobMuscle::Disconnect() {
  alive = false;
  scaleTween.Kill();
  engine::Ref<BlobRenderer> renderer = blobRenderer;
  scaleTween = engine::Tween::Scale(gameObject(), engine::Vec3(0.0f), SCALE_TIME).OnComplete([renderer] {
    if (BlobRenderer* r = renderer.Get()) r->Hide();
  });
}

void BlobMuscle::OnTriggerEnter(engine::Collider& other) {
  Gameplay* game = Gameplay::Instance();
  if (!game || !game->IsPlaying() || !alive) return;
  engine::GameObject& touched = other.gameObject();
  if (!GameConst::Data().elementLayer.Contains(touched.layer())) return;
  if (Element* element = touched.GetComponentInParent<Element>()) element->OnHit(*this);
}

void BlobMuscle::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  // "type" belongs to the loader's component entry, so the part type is authored as "blobType".
  engine::Field(r, "blobType", type);
  engine::Field(r, "alive", alive);
}
