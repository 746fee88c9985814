// WorldShape: a collider's volume in world space at one pose — an oriented box or a sphere — and
// the exact overlap tests between them. Plain values: colliders compute them, physics caches
// them per step. Overlap is strict: shapes that only touch (penetration depth 0) do not overlap.
#pragma once

#include "engine/core/Math.h"

namespace engine {

// World-space axis-aligned box.
struct Aabb {
  Vec3 min{0.0f};
  Vec3 max{0.0f};

  bool Overlaps(const Aabb& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y && min.z < o.max.z &&
           o.min.z < max.z;
  }
  bool Contains(const Aabb& o) const {
    return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && o.max.x <= max.x && o.max.y <= max.y &&
           o.max.z <= max.z;
  }
  // Half the surface area: the cost measure of the bounding-volume tree.
  float HalfArea() const {
    Vec3 d = max - min;
    return d.x * d.y + d.y * d.z + d.z * d.x;
  }
  static Aabb Union(const Aabb& a, const Aabb& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }
  Aabb Expanded(float margin) const { return {min - Vec3(margin), max + Vec3(margin)}; }
};

struct WorldShape {
  enum class Kind { Box, Sphere };
  Kind kind = Kind::Sphere;
  Vec3 center{0.0f};  // world space
  // Box: unit axes in world space and the half size along each (world units, >= 0).
  Vec3 axes[3] = {VEC3_RIGHT, VEC3_UP, VEC3_FORWARD};
  Vec3 halfExtents{0.0f};
  // Sphere: world radius (>= 0).
  float radius = 0.0f;

  static WorldShape MakeBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents);
  static WorldShape MakeSphere(const Vec3& center, float radius);

  Aabb bounds() const;
};

// Exact tests (separating axes for two boxes, closest point for a box and a sphere).
bool BoxesOverlap(const WorldShape& a, const WorldShape& b);
bool BoxSphereOverlap(const WorldShape& box, const WorldShape& sphere);
bool SpheresOverlap(const WorldShape& a, const WorldShape& b);
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

}  // namespace engine
