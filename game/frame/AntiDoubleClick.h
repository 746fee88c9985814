// AntiDoubleClick: keeps a button from reacting to taps that follow a tap too soon. On a click of
// the Button on the same object it stops the object's graphic from catching the pointer for
// antiTime seconds of game time (so a paused game keeps it blocked); the click itself goes
// through. It owns nothing; Update counts the block down.
#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"

class AntiDoubleClick : public engine::Component {
  ENGINE_COMPONENT(AntiDoubleClick)
 public:
  // Seconds a tap blocks further taps.
  float antiTime = 1;

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void Reflect(engine::Reflector& r) override;

  // Seconds left before taps are accepted again (0 when idle).
  float TimeLeft() const { return timeSinceAnti; }

 private:
  void OnTap();

  engine::Ref<engine::Graphic> MaskableGraphic;
  engine::Ref<engine::Button> button_;
  int listenerId_ = 0;
  float timeSinceAnti = 0;
};
