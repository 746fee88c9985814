// ColumnBox: one column of a box obstacle, a stack of boxes (its children, bottom first) with
// one box collider sized to the visible stack. Not an element: contacts reach the BoxObstacle
// above it. References its collider; nothing runs per frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider;
}

class ColumnBox : public engine::Component {
  ENGINE_COMPONENT(ColumnBox)
 public:
  // The column's collider.
  engine::Ref<engine::BoxCollider> boxCollider;

  // Boxes in the stack.
  int Height() const { return height; }
  // height <= 0 hides the column object. Otherwise shows it with child i exactly when i < height
  // and sizes boxCollider to (s, s·height, s) centred at (0, s·height / 2, 0), s being the first
  // child's local scale x.
  void SetHeight(int value);
  // SetHeight(Height() + 1) / SetHeight(Height() - 1).
  void Increase() { SetHeight(height + 1); }
  void Decrease() { SetHeight(height - 1); }

  void Reflect(engine::Reflector& r) override;

 private:
  int height = 0;
};
