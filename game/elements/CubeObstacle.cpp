/*
 * Runs a row of cubes whose hit counts alone decide what a contact does. Init() shows the cubes
 * that have hits, and OnHit() finds the column under the body part, takes from the blob, lowers
 * that column's count and plays the tumble. The two lists are matched by index and may differ in
 * length, so each access is bounded.
 */
#include "game/elements/CubeObstacle.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "game/elements/ColumnRule.h"
#include "game/elements/ElementActions.h"
#include "game/player/Blob.h"
#include "game/player/BlobMuscle.h"

void CubeObstacle::Init() {
  const size_t n = std::min(cubes.size(), values.size());
  for (size_t i = 0; i < n; ++i) {
    if (engine::GameObject* cube = cubes[i].Get()) cube->SetActive(values[i] > 0);
  }
}

void CubeObstacle::OnHit(IPlayerCollider& collider) {
  BlobMuscle* part = ElementActions::AsMuscle(collider);
  const engine::GameObject* first = cubes.empty() ? nullptr : cubes[0].Get();
  if (!part || !first) return;
  // The row is as wide as the cube list, even if there are fewer counts. Three cubes of width 1
  // cover local x from -1.5 up to 1.5, and a part at 0.2 is in column 1.
  const int index = ColumnIndex(transform(), part->transform().position(), first->transform().localScale().x,
                                static_cast<int>(cubes.size()), ColumnOutside::Ignore);
  if (index < 0 || static_cast<size_t>(index) >= values.size()) return;
  // A reference, so that the decrement below reaches the stored count.
  int& hitsLeft = values[static_cast<size_t>(index)];
  if (hitsLeft < 1) return;
  if (Blob* blob = ElementActions::RunBlob(collider)) blob->Decrease(collider);
  // The hit is used up even when no blob was found. A count of 2 lets two parts be knocked off,
  // and the third contact returns early.
  --hitsLeft;
  if (engine::GameObject* cube = cubes[static_cast<size_t>(index)].Get()) {
    engine::Tween::Rotate(*cube, ElementActions::RandomTumble(), 0.5f, engine::RotateMode::Beyond360);
    engine::Tween::Scale(*cube, 0.0f, 0.5f);
  }
}

void CubeObstacle::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "cubes", cubes);
  engine::Field(r, "values", values);
}
