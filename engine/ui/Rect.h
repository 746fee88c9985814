// Rect: an axis-aligned rectangle by its minimum corner and size (user-interface units or
// pixels, +y up). Plain value.
#pragma once

#include "engine/core/Math.h"

namespace engine {

struct Rect {
  Vec2 min{0.0f};
  Vec2 size{0.0f};

  static Rect FromMinMax(Vec2 lo, Vec2 hi) { return {lo, hi - lo}; }
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  float width() const { return size.x; }
  float height() const { return size.y; }
  // Edges included, so neighbouring rectangles both claim the shared edge.
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
  bool operator==(const Rect&) const = default;
};

}  // namespace engine
