/*
 * A hit is resolved to a column from the part's position, and that column's current Height decides
 * whether it counts.
 */
#include "game/elements/BoxObstacle.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "game/elements/ColumnRule.h"
#include "game/elements/ElementActions.h"
#include "game/frame/SoundClips.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"

void BoxObstacle::Init() {
  // Three columns with two heights leave the third column untouched.
  const size_t n = std::min(columns.size(), heights.size());
  for (size_t i = 0; i < n; ++i) {
    if (ColumnBox* column = columns[i].Get()) column->SetHeight(heights[i]);
  }
}

void BoxObstacle::OnHit(IPlayerCollider& collider) {
  BlobMuscle* part = ElementActions::AsMuscle(collider);
  const ColumnBox* first = columns.empty() ? nullptr : columns[0].Get();
  // The first box of the first column measures the whole row; without it no index can be computed
  // and the contact is dropped.
  if (!part || !first || first->gameObject().childCount() == 0) return;
  const float width = first->gameObject().child(0).transform().localScale().x;
  const int index = ColumnIndex(transform(), part->transform().position(), width, static_cast<int>(columns.size()),
                                ColumnOutside::Ignore);
  if (index < 0) return;
  ColumnBox* column = columns[static_cast<size_t>(index)].Get();
  if (!column || column->Height() < 1) return;
  if (Blob* blob = ElementActions::RunBlob(collider)) blob->Decrease(collider);
  // A height of 3 becomes 2, while heights keeps the starting 3 for the next Init.
  column->SetHeight(column->Height() - 1);
  ElementActions::PlaySound(SoundClips::HIT, 1.0f);
}

void BoxObstacle::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "columns", columns);
  engine::Field(r, "heights", heights);
}
