// BoxCollider: a box of `size` around `center`, both in the object's local space; the transform's
// rotation turns it and its scale (lossy scale, per axis, any sign) stretches it, so in the world
// it is an oriented box. Owned by its GameObject; physics tests it while it is enabled.
#pragma once

#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider final : public Collider {
  ENGINE_COMPONENT(BoxCollider)
 public:
  // Local space.
  const Vec3& center() const { return center_; }
  void SetCenter(const Vec3& c);
  // Full edge lengths in local space.
  const Vec3& size() const { return size_; }
  void SetSize(const Vec3& s);

  WorldShape worldShape() const override;
  void Reflect(Reflector& r) override;

 private:
  Vec3 center_{0.0f};
  Vec3 size_{1.0f};
};

}  // namespace engine
