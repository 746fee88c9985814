// CoinMove: the gem icon a gem pickup flies in the gameplay canvas. On its first frame it starts
// below the screen under the character's lane and hands one gem to the gem counter; every frame
// it closes in on the gem counter, and a second after its start it switches its object off (the
// pickups reuse switched-off icons, see CoinElement). It references the counter's object only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class CoinMove : public engine::Component {
  ENGINE_COMPONENT(CoinMove)
 public:
  // Screen pixels per unit of the character's lane offset, and the start height in pixels.
  static constexpr float LANE_TO_PIXELS = 200;
  static constexpr float START_Y = -500;
  // Seconds the icon lives.
  static constexpr float LIFETIME = 1;

  // Where the icon flies (set on its first frame: Gameplay::Cointarget).
  engine::Ref<engine::GameObject> destination;
  // Fraction of the remaining way covered per second of frame time (clamped to 1 per frame);
  // authored with the icon (0 leaves it where it starts).
  float Speed = 0;

  void Start() override;
  void Update() override;
  void Reflect(engine::Reflector& r) override;

 private:
  double endTime_ = 0;  // game time at which the icon goes
};
