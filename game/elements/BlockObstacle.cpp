/*
 * Init pairs block, flag and collider by index, so that contacts come from the blocks that are
 * shown.
 */
#include "game/elements/BlockObstacle.h"

#include "engine/physics/BoxCollider.h"
#include "game/elements/ElementActions.h"
#include "game/frame/SoundClips.h"
#include "game/player/Blob.h"

void BlockObstacle::Init() {
  // Collected afresh from the object, so a second Init finds the colliders the first one added
  // instead of adding more.
  colliders.clear();
  for (engine::BoxCollider* c : gameObject().GetComponents<engine::BoxCollider>()) colliders.emplace_back(c);
  while (colliders.size() < blocks.size()) colliders.emplace_back(&gameObject().AddComponent<engine::BoxCollider>());
  // Five blocks with four flags give five false flags, so the whole row is hidden.
  if (actives.size() != blocks.size()) actives.assign(blocks.size(), false);
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (engine::GameObject* block = blocks[i].Get()) block->SetActive(actives[i]);
    if (engine::BoxCollider* c = colliders[i].Get()) c->SetEnabled(actives[i]);
  }
}

void BlockObstacle::OnHit(IPlayerCollider& collider) {
  if (Blob* blob = ElementActions::RunBlob(collider)) blob->Decrease(collider);
  ElementActions::PlaySound(SoundClips::HIT, 1.0f);
}

void BlockObstacle::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "blocks", blocks);
  engine::Field(r, "actives", actives);
  engine::Field(r, "colliders", colliders);
}
