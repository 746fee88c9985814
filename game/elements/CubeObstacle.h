// CubeObstacle: a row of cubes across the road, one per column, each taking a number of hits.
// A body part in a column with hits left is knocked off, uses one hit up and sends the cube
// tumbling to nothing; a column without hits, or a contact outside the row, is ignored.
// References its cube children; the tumble is tweens on them.
#pragma once

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"

class CubeObstacle : public Element {
  ENGINE_COMPONENT(CubeObstacle)
 public:
  // One cube per column, from the local -x side; the first one's local scale x is the column
  // width.
  std::vector<engine::Ref<engine::GameObject>> cubes;
  // Hits left per column.
  std::vector<int> values;

  // Shows cube i exactly when values[i] > 0 (for the columns that have both).
  void Init() override;
  // Column of the part (ignored outside the row); with a hit left there: Blob::Decrease(collider)
  // on the run's blob, one hit less, the cube tumbles to RandomTumble() and shrinks to 0 over
  // 0.5 s (it stays active; its value alone decides). Silent.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
