/*
 * A touched piece is traded for growth of the run's blob, and its renderer can be reskinned from
 * outside.
 */
#include "game/elements/BlobElement.h"

#include "engine/render/Renderer.h"
#include "game/elements/ElementActions.h"
#include "game/frame/SoundClips.h"
#include "game/player/Blob.h"

void BlobElement::OnHit(IPlayerCollider& collider) {
  gameObject().SetActive(false);
  // RunBlob may give null; the piece is then still used up and the sound still plays.
  if (Blob* blob = ElementActions::RunBlob(collider)) blob->Increase();
  ElementActions::PlaySound(SoundClips::BLOB_BACK, 0.8f);
}

void BlobElement::SetMaterial(engine::Material* material) {
  if (engine::Renderer* r = render.Get()) r->SetSharedMaterial(material);
}

void BlobElement::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "render", render);
}
