// Springs: a spring pad. Every body part on it makes the character jump (a jump under way
// ignores it) and raises the spring's moving part, which stays up. References that part (a
// child); the rise is a tween on it.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "game/elements/Element.h"

class Springs : public Element {
  ENGINE_COMPONENT(Springs)
 public:
  // Local height the moving part rises to, and the seconds it takes.
  static constexpr float RISE_HEIGHT = 0.5f;
  static constexpr float RISE_TIME = 0.1f;

  // The spring's moving part.
  engine::Ref<engine::GameObject> model;

  void Init() override {}
  // Character::Jump(); model's local height tweened to RISE_HEIGHT.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;

 private:
  engine::TweenHandle riseTween;
};
