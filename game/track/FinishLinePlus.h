// FinishLinePlus: a finish made of bonus balloons. Entering it shows the balloons, plays the
// finish sound and makes the character jump; while it is current, every frame fades each balloon
// in as the character's head comes within maxFogDistance (fully shown within minFogDistance).
// The first balloon only grazed lands the run. References its balloons (children); the fading
// runs in Update while active.
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "game/track/FlightPart.h"

class BonusCoinElement;

class FinishLinePlus : public FlightPart {
  ENGINE_COMPONENT(FinishLinePlus)
 public:
  // Distances from the head (world units) at which a balloon is fully shown / still invisible.
  float minFogDistance = 20;
  float maxFogDistance = 25;
  // The balloons of this finish.
  std::vector<engine::Ref<BonusCoinElement>> bonusElements;
  // True while the part is current.
  bool active = false;

  // Nothing to build.
  void Init() override {}
  // FlightPoint from the part's position to EndPoint().
  engine::Vec3 GetPointAtTime(float t) override;
  // Looking along OutDirection(), world up.
  engine::Quat GetDirectionAtTime(float t) override;
  // Own forward axis in world space, normalised.
  engine::Vec3 OutDirection() const override;
  // The character runs on it (it jumps on entering) rather than flying.
  bool IsAirLine() const override { return false; }
  // active; every balloon shown; TAKE_OFF; Character::Jump().
  void Enter() override;
  // Not active any more.
  void Exit() override { active = false; }

  // 1 − clamp((distance − minFogDistance) ÷ (maxFogDistance − minFogDistance), 0, 1).
  float AlphaAt(float distance) const;

  void Update() override;
  void Reflect(engine::Reflector& r) override;

 private:
  // SetAlpha on every balloon for its distance to the character's head.
  void FadeBalloons();
};
