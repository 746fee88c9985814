/*
 * Switches one body part between kept and lost and reports its touches to level elements. The
 * alive flag changes at once, while the scale follows in a tween that also drives the separate
 * visible piece.
 */
#include "game/player/BlobMuscle.h"

#include <functional>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/tween/Tween.h"
#include "game/frame/GameConst.h"
#include "game/player/Blob.h"
#include "game/player/BlobRenderer.h"
#include "game/player/PlayerRun.h"

::Blob* BlobMuscle::Blob() const { return blob.Get(); }

void BlobMuscle::Init(::Blob& owner) { blob = &owner; }

namespace {

// The visible piece lives in the skin model, so it copies the part's scale while it tweens.
std::function<void()> FollowPart(BlobMuscle& part) {
  // Holds a Ref and looks up part and renderer on each update, so a missing one is skipped. The x
  // scale is enough because both tweens scale evenly.
  return [muscle = engine::Ref<BlobMuscle>(&part)] {
    const BlobMuscle* m = muscle.Get();
    if (BlobRenderer* r = m ? m->blobRenderer.Get() : nullptr) r->FollowScale(m->transform().localScale().x);
  };
}

}  // namespace

void BlobMuscle::Connect() {
  alive = true;
  // A Disconnect tween still running would otherwise hide the renderer at its end.
  scaleTween.Kill();
  if (BlobRenderer* r = blobRenderer.Get()) {
    r->Show();
    r->FollowScale(transform().localScale().x);
  }
  scaleTween = engine::Tween::Scale(gameObject(), engine::Vec3(1.0f), SCALE_TIME).OnUpdate(FollowPart(*this));
}

void BlobMuscle::Disconnect() {
  // Set before the tween, since Blob::UpdateAnimation reads it right after this call.
  alive = false;
  scaleTween.Kill();
  engine::Ref<BlobRenderer> renderer = blobRenderer;
  scaleTween = engine::Tween::Scale(gameObject(), engine::Vec3(0.0f), SCALE_TIME)
                   .OnUpdate(FollowPart(*this))
                   .OnComplete([renderer] {
                     if (BlobRenderer* r = renderer.Get()) r->Hide();
                   });
}

void BlobMuscle::OnTriggerEnter(engine::Collider& other) {
  const PlayerRun* run = PlayerRun::Current();
  // A lost part ignores touches even while it is still shrinking.
  if (!run || !run->IsPlaying() || !alive) return;
  engine::GameObject& touched = other.gameObject();
  if (!GameConst::Data().elementLayer.Contains(touched.layer())) return;
  if (IPlayerContact* element = touched.GetComponentInParent<IPlayerContact>()) element->OnHit(*this);
}

void BlobMuscle::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  // "type" belongs to the loader's component entry, so the part type is authored as "blobType".
  engine::Field(r, "blobType", type);
  engine::Field(r, "alive", alive);
}
