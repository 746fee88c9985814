// Collider: the base of box and sphere trigger volumes. A collider belongs to its GameObject like
// any component; while it is enabled on an active object it is registered with the World's
// Physics, which tests it every fixed step and sends OnTriggerEnter/Stay/Exit to the components
// of both objects of an overlapping pair (at least one a trigger).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/WorldShape.h"
#include "engine/render/Mesh.h"

namespace engine {

class Physics;

class Collider : public Component {
 public:
  ~Collider() override;

  // A trigger reports contacts; two non-trigger colliders never do.
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool on);

  // The volume in world space at the transform's current pose.
  virtual WorldShape worldShape() const = 0;
  // World-space axis-aligned box around worldShape().
  Bounds bounds() const;
  // Exact overlap with another collider at the current poses (touching is not overlap).
  bool Overlaps(const Collider& other) const;

  // Bumped by every setter of the shape or the trigger flag, so physics re-tests the collider.
  uint32_t version() const { return version_; }
  // True while the World's Physics tests this collider (enabled on an active object).
  bool registered() const { return physics_ != nullptr; }

  void Reflect(Reflector& r) override;

  void OnEnable() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  Collider() = default;
  // A copy has the fields, not the registration.
  Collider(const Collider& other) : Component(other), isTrigger_(other.isTrigger_) {}
  // Call after changing a field that alters the shape.
  void MarkShapeChanged();

 private:
  friend class Physics;
  Physics* physics_ = nullptr;  // set while registered
  int proxy_ = -1;              // index of this collider's entry in physics_
  uint32_t version_ = 0;
  bool isTrigger_ = false;
};

}  // namespace engine
