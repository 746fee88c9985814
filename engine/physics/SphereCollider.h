// SphereCollider: a sphere of `radius` around `center`, both in the object's local space. It stays
// a sphere in the world: the radius is scaled by the largest absolute axis of the lossy scale.
// Owned by its GameObject; physics tests it while it is enabled.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider final : public Collider {
  ENGINE_COMPONENT(SphereCollider)
 public:
  // Local space.
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  // Local units.
  float radius() const { return radius_; }
  void SetRadius(float r);

  WorldShape worldShape() const override;
  void Reflect(Reflector& r) override;

 private:
  Vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace engine
