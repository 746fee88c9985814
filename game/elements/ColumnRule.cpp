/*
 * Turns a place across an obstacle into a column number; the world-space form only converts the
 * point and leaves the rules to the local form.
 */
#include "game/elements/ColumnRule.h"

#include <cmath>

#include "engine/core/Transform.h"

int ColumnIndex(float localX, float columnWidth, int columnCount, ColumnOutside outside) {
  const float span = columnWidth * static_cast<float>(columnCount);
  if (columnCount <= 0 || span == 0.0f || !std::isfinite(localX) || !std::isfinite(span)) return -1;
  // Width 2 and 3 columns give a span of 6: x = 1.5 gives 4.5 / 6 * 3 = 2.25, so column 2. The
  // left edge -3 gives 0 and is inside; the right edge 3 gives 3 and is outside.
  const float column = std::floor((localX + span * 0.5f) / span * static_cast<float>(columnCount));
  // Compared as floats before the cast, since converting a float beyond int's range is undefined.
  if (column < 0.0f || column >= static_cast<float>(columnCount)) {
    if (outside == ColumnOutside::Ignore) return -1;
    return column < 0.0f ? 0 : columnCount - 1;
  }
  return static_cast<int>(column);
}

int ColumnIndex(const engine::Transform& obstacle, const engine::Vec3& worldPoint, float columnWidth, int columnCount,
                ColumnOutside outside) {
  return ColumnIndex(obstacle.InverseTransformPoint(worldPoint).x, columnWidth, columnCount, outside);
}
