#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/Physics.h"

namespace engine {

Collider::~Collider() {
  // Normally OnDisable has unregistered; a collider freed without its hooks must not leave a
  // dangling entry behind.
  if (physics_) physics_->Unregister(*this);
}

void Collider::SetIsTrigger(bool on) {
  if (isTrigger_ == on) return;
  isTrigger_ = on;
  MarkShapeChanged();
}

void Collider::MarkShapeChanged() {
  ++version_;
  if (physics_) physics_->MarkChanged(*this);
}

Bounds Collider::bounds() const {
  Aabb box = worldShape().bounds();
  return {(box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f};
}

bool Collider::Overlaps(const Collider& other) const { return ShapesOverlap(worldShape(), other.worldShape()); }

void Collider::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "isTrigger", isTrigger_);
  // Fields may have been written directly (loading, tools): re-test on the next step.
  MarkShapeChanged();
}

void Collider::OnEnable() { World::Current().physics().Register(*this); }

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::OnDestroy() {
  if (physics_) physics_->Unregister(*this);
  // Contacts it ended are still owed their exit while this collider can be named.
  if (World* w = World::CurrentOrNull()) w->physics().DeliverExitsFrom(*this);
}

}  // namespace engine
