// MaterialObstacle: a wall of material blocks across the road, one block object per column whose
// children are the material variants (0, 1, 2: ever harder); a negative value leaves the column
// open. Only the blob's body reacts: a filled column costs size (0.05 + 0.05 × value), and the
// first such hit knocks a piece out of the block; an open column switches the wall's collider
// off so the body passes. References its block children and its own collider.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"

namespace engine {
class BoxCollider;
}

class MaterialObstacle : public Element {
  ENGINE_COMPONENT(MaterialObstacle)
 public:
  // Number of material variants; a value of this or more is drawn anew at Init.
  static constexpr int VARIANT_COUNT = 3;

  // One block object per column, from the local -x side; the first one's local scale x is the
  // column width.
  std::vector<engine::Ref<engine::GameObject>> blockMaterials;
  // Per column: < 0 open, 0..2 the variant shown and how hard it hits.
  std::vector<int> values;
  // A block has been hit (its piece knocked out).
  bool hited = false;
  // The wall's collider on this object (found by Init).
  engine::Ref<engine::BoxCollider> boxCollider;

  // The smallest value (after Init's draws once Init has run); 0 without values.
  int MinValue() const;

  // Values of VARIANT_COUNT or more become a random variant 0..2; each block shows only the
  // child its value names (none for an open column); finds boxCollider.
  void Init() override;
  // The body only, column clamped to the row: a filled column costs the part's blob size
  // 0.05 + 0.05 × value with PUNCH at 0.2 + 0.25 × value (the first such hit also hides that
  // block and frees a piece of it); an open column switches boxCollider off.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;

 private:
  void KnockOutPiece(engine::GameObject& block, int value);
};
