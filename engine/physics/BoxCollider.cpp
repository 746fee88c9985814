#include "engine/physics/BoxCollider.h"

#include "engine/core/Transform.h"

namespace engine {

void BoxCollider::SetCenter(const Vec3& c) {
  if (c == center_) return;
  center_ = c;
  MarkShapeChanged();
}

void BoxCollider::SetSize(const Vec3& s) {
  if (s == size_) return;
  size_ = s;
  MarkShapeChanged();
}

WorldShape BoxCollider::worldShape() const {
  const Transform& t = transform();
  // Skew from a rotated child under a non-uniformly scaled parent is dropped: the box keeps the
  // world rotation and the per-axis lossy scale, so it stays an oriented box.
  return WorldShape::MakeBox(t.TransformPoint(center_), t.rotation(), t.lossyScale() * size_ * 0.5f);
}

void BoxCollider::Reflect(Reflector& r) {
  Collider::Reflect(r);
  Field(r, "center", center_);
  Field(r, "size", size_);
}

}  // namespace engine
