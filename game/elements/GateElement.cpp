/*
 * Makes a gate that grows or shrinks the blob once. Init() picks the collider to switch off and
 * draws which model is shown; OnHit() later reads the choice back from the blob model's active
 * state, so the model on show is the only record of the draw.
 */
#include "game/elements/GateElement.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "game/elements/ElementActions.h"
#include "game/frame/SoundClips.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"

void GateElement::Init() {
  // Cleared first, so that a repeated Init() that finds no enabled collider does not keep an
  // earlier one.
  hitCollider = nullptr;
  for (engine::Collider* c : GetComponentsInChildren<engine::Collider>()) {
    if (c->enabled()) {
      hitCollider = c;
      break;
    }
  }
  // The upper bound is exclusive, so the draw is 0 or 1, each half the time.
  const bool blob = engine::Random::Range(0, 2) == 1;
  if (engine::GameObject* m = blobModel.Get()) m->SetActive(blob);
  if (engine::GameObject* m = maceModel.Get()) m->SetActive(!blob);
}

void GateElement::OnHit(IPlayerCollider& collider) {
  BlobMuscle* part = ElementActions::AsMuscle(collider);
  Blob* blob = part ? part->Blob() : nullptr;
  // Leaves before anything changes, so a contact without a blob does not use the gate up.
  if (!blob) return;
  if (engine::Collider* c = hitCollider.Get()) c->SetEnabled(false);
  const engine::GameObject* grow = blobModel.Get();
  // A gate with no blob model counts as the shrinking kind.
  if (grow && grow->activeSelf()) {
    blob->Increase(SIZE_STEP);
    ElementActions::PlaySound(SoundClips::BLOB_BACK, 1.0f);
  } else {
    blob->Decrease(SIZE_STEP);
    ElementActions::PlaySound(SoundClips::HIT, 1.0f);
  }
  // Hidden only after the choice was read, since hiding the blob model earlier would turn every
  // pass into a shrink.
  if (engine::GameObject* m = blobModel.Get()) m->SetActive(false);
  if (engine::GameObject* m = maceModel.Get()) m->SetActive(false);
}

void GateElement::SetMaterial(engine::Material* material) {
  if (engine::Renderer* r = render.Get()) r->SetSharedMaterial(material);
}

void GateElement::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "blobModel", blobModel);
  engine::Field(r, "maceModel", maceModel);
  engine::Field(r, "render", render);
  engine::Field(r, "hitCollider", hitCollider);
}
