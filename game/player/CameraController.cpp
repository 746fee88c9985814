/*
 * Each chase closes a fraction of the remaining gap, with separate factors for position and
 * rotation, while the immediate form closes all of it.
 */
#include "game/player/CameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

void CameraController::Chase(const engine::Transform& target) {
  if (!chaseEnable) return;
  const float dt = engine::Time::smoothDeltaTime();
  engine::Transform& t = transform();
  // At velocity 50 a 0.016 s frame gives 0.8, four fifths of the gap; from 0.02 s up the factor
  // clamps to 1, so a slow frame cannot overshoot.
  const float k = engine::Clamp01(velocity * dt);
  const float u = engine::Clamp01(smoothRotate * dt);
  const engine::Vec3 p = t.position();
  // A zero factor leaves the pose untouched (the rotation would otherwise be renormalised).
  if (k > 0) t.SetPosition(p + (target.position() + offset - p) * k);
  if (u > 0) t.SetRotation(engine::Slerp(t.rotation(), target.rotation(), u));
}

void CameraController::ChaseImmediate(const engine::Transform& target) {
  transform().SetPositionAndRotation(target.position() + offset, target.rotation());
}

void CameraController::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "velocity", velocity);
  engine::Field(r, "smoothRotate", smoothRotate);
  engine::Field(r, "offset", offset);
  engine::Field(r, "ChaseEnable", chaseEnable);
}
