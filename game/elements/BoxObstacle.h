// BoxObstacle: a row of stacked boxes across the road, one ColumnBox per column. A body part in
// a column that still has boxes is knocked off and the column loses its top box; an emptied
// column disappears, and contacts outside the row are ignored. References its columns
// (children); nothing runs per frame.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/elements/ColumnBox.h"
#include "game/elements/Element.h"

class BoxObstacle : public Element {
  ENGINE_COMPONENT(BoxObstacle)
 public:
  // One column per lane, from the local -x side; the local scale x of the first column's first
  // box is the column width.
  std::vector<engine::Ref<ColumnBox>> columns;
  // Starting height per column.
  std::vector<int> heights;

  // columns[i].SetHeight(heights[i]) for the columns that have a height.
  void Init() override;
  // Column of the part (ignored outside the row); with boxes left: Blob::Decrease(collider) on
  // the run's blob, the column one lower, HIT at 1.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
