// The column rule of the obstacles split into side-by-side columns across the road (material
// walls, box stacks, cube rows): which column a touching body part passes through. Pure
// functions over a transform; nothing is owned and nothing runs per frame.
#pragma once

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

// What a point outside the columns counts as.
enum class ColumnOutside {
  Ignore,  // no column (box and cube obstacles)
  Clamp,   // the nearest end column (material walls)
};

// Index of the column under localX for columnCount columns of columnWidth local units, numbered
// 0 .. columnCount - 1 from the local -x side and centred on the origin:
// floor((x + w·n·0.5) ÷ (w·n) · n). Answers -1 for a point outside with Ignore, for no columns,
// a zero width, or a coordinate that is not finite.
int ColumnIndex(float localX, float columnWidth, int columnCount, ColumnOutside outside);

// The same for a world-space point, taken into obstacle's local frame first (its local x).
int ColumnIndex(const engine::Transform& obstacle, const engine::Vec3& worldPoint, float columnWidth, int columnCount,
                ColumnOutside outside);
