/*
 * Each jitter is a new random offset from the position saved in OnEnable, not from the last one,
 * so the shake cannot drift; shakecamera only sets the flag that Update polls.
 */
#include "game/player/CamShake.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

engine::Transform& Target(CamShake& s) {
  engine::GameObject* g = s.camTransform.Get();
  return g ? g->transform() : s.transform();
}

}  // namespace

void CamShake::Awake() {
  if (!camTransform) camTransform = &gameObject();
}

void CamShake::OnEnable() { originalPos = Target(*this).localPosition(); }

void CamShake::Update() {
  if (!shaketrue) return;
  engine::Transform& t = Target(*this);
  if (shakeDuration > 0) {
    t.SetLocalPosition(originalPos + engine::Random::InsideUnitSphere() * shakeAmount);
    shakeDuration -= engine::Time::deltaTime() * decreaseFactor;
  } else {
    // The spent timer is rearmed to 1, so the next request shakes for one second at decreaseFactor
    // 1, whatever duration was first set.
    shakeDuration = 1;
    t.SetLocalPosition(originalPos);
    shaketrue = false;
  }
}

void CamShake::Reflect(engine::Reflector& r) {
  engine::Component::Reflect(r);
  engine::Field(r, "camTransform", camTransform);
  engine::Field(r, "shakeDuration", shakeDuration);
  engine::Field(r, "shakeAmount", shakeAmount);
  engine::Field(r, "decreaseFactor", decreaseFactor);
  engine::Field(r, "shaketrue", shaketrue);
}
