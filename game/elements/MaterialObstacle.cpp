/*
 * Sets up a row of blocks and answers hits by column. Init settles the entries of values, which
 * OnHit then reads both as the child index of the shown variant and as the strength of the hit, so
 * Init has to run first. The flag hited limits the knocked-out piece to one per wall, while the
 * size loss and the sound repeat with each hit on a filled column.
 */
#include "game/elements/MaterialObstacle.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Primitive.h"
#include "game/elements/ColumnRule.h"
#include "game/elements/ElementActions.h"
#include "game/frame/SoundClips.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"

int MaterialObstacle::MinValue() const {
  if (values.empty()) return 0;
  return *std::min_element(values.begin(), values.end());
}

void MaterialObstacle::Init() {
  const size_t n = std::min(blockMaterials.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    engine::GameObject* block = blockMaterials[i].Get();
    if (!block) continue;
    // The draw is written back, so a later Init keeps it: a 3 that became 1 is below VARIANT_COUNT
    // and is not drawn again.
    if (values[i] >= VARIANT_COUNT) values[i] = engine::Random::Range(0, VARIANT_COUNT);
    // A negative value equals no child index, so an open column ends with all its children
    // inactive.
    for (size_t c = 0; c < block->childCount(); ++c) block->child(c).SetActive(static_cast<int>(c) == values[i]);
    // The piece a hit knocks out is hidden until then: its mesh is made now, not during the hit.
    if (values[i] >= 0 && static_cast<size_t>(values[i]) < block->childCount())
      engine::Primitive::PrepareMeshes(block->child(static_cast<size_t>(values[i])));
  }
  boxCollider = GetComponent<engine::BoxCollider>();
  // The piece a hit knocks out moves under this object (KnockOutPiece): room for it now.
  gameObject().ReserveChildren(1);
}

void MaterialObstacle::OnHit(IPlayerCollider& collider) {
  BlobMuscle* part = ElementActions::AsMuscle(collider);
  if (!part || part->type != BlobType::Body) return;
  const engine::GameObject* first = blockMaterials.empty() ? nullptr : blockMaterials[0].Get();
  if (!first) return;
  const int index = ColumnIndex(transform(), part->transform().position(), first->transform().localScale().x,
                                static_cast<int>(blockMaterials.size()), ColumnOutside::Clamp);
  // The column is clamped to the number of blocks, but values may be shorter: with five blocks and
  // three values, column 4 stops here.
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return;
  const int value = values[static_cast<size_t>(index)];
  if (value >= 0) {
    if (!hited) {
      if (engine::GameObject* block = blockMaterials[static_cast<size_t>(index)].Get()) KnockOutPiece(*block, value);
      hited = true;
    }
    // A value of 2 costs 2 × 0.05 + 0.05 = 0.15 and sounds at 2 × 0.25 + 0.2 = 0.7.
    if (Blob* blob = part->Blob()) blob->Decrease(static_cast<float>(value) * 0.05f + 0.05f);
    ElementActions::PlaySound(SoundClips::PUNCH, static_cast<float>(value) * 0.25f + 0.2f);
  } else if (engine::BoxCollider* c = boxCollider.Get()) {
    c->SetEnabled(false);
  }
}

void MaterialObstacle::KnockOutPiece(engine::GameObject& block, int value) {
  block.SetActive(false);
  if (static_cast<size_t>(value) >= block.childCount()) return;
  engine::GameObject& variant = block.child(static_cast<size_t>(value));
  if (variant.childCount() == 0) return;
  engine::GameObject& piece = variant.child(0);
  // The piece has to leave the block before it can show, because a child of an inactive object
  // stays inactive in the hierarchy.
  piece.transform().SetParent(&transform(), true);
  piece.SetActive(true);
}

void MaterialObstacle::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "blockMaterials", blockMaterials);
  engine::Field(r, "values", values);
  engine::Field(r, "hited", hited);
  engine::Field(r, "boxCollider", boxCollider);
}
