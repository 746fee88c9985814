/*
 * Builds the world sphere from the current transform on each call, while the setters report a
 * shape change only when the value really differs.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace engine {

void SphereCollider::SetCenter(const Vec3& c) {
  if (c == center_) return;
  center_ = c;
  MarkShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  MarkShapeChanged();
}

WorldShape SphereCollider::worldShape() const {
  const Transform& t = transform();
  Vec3 s = glm::abs(t.lossyScale());
  // A lossy scale of (1, -3, 2) gives 3, so radius 0.5 becomes 1.5.
  float scale = std::max(s.x, std::max(s.y, s.z));
  return WorldShape::MakeSphere(t.TransformPoint(center_), radius_ * scale);
}

void SphereCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  Field(r, "center", center_);
  Field(r, "radius", radius_);
}

}  // namespace engine
