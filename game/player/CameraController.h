// CameraController: the gameplay camera's follower. It eases its own transform toward an anchor
// (the character's FlowCamera) once per frame when the run controller calls Chase; it owns
// nothing and allocates nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class CameraController : public engine::Component {
  ENGINE_COMPONENT(CameraController)
 public:
  float velocity = 50;      // position easing rate, per second
  float smoothRotate = 50;  // rotation easing rate, per second
  engine::Vec3 offset{0};   // added to the anchor's world position, world axes

  bool ChaseEnable() const { return chaseEnable; }
  void SetChaseEnable(bool on) { chaseEnable = on; }

  // Eases toward target by the smoothed frame time; nothing while ChaseEnable is false.
  void Chase(const engine::Transform& target);
  // Jumps onto target (ignores ChaseEnable).
  void ChaseImmediate(const engine::Transform& target);

  void Reflect(engine::Reflector& r) override;

 private:
  bool chaseEnable = true;
};
