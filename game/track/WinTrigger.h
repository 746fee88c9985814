// WinTrigger: the trigger volume at the last shown finish gate. The first collider on the
// player's layer that touches it switches the trigger's object off (so it fires once) and lands
// the run. It owns nothing; it reacts only to trigger contacts.
#pragma once

#include "engine/core/Component.h"

class WinTrigger : public engine::Component {
  ENGINE_COMPONENT(WinTrigger)
 public:
  // Object layer of the character's colliders.
  int playerLayer = 9;

  void OnTriggerEnter(engine::Collider& other) override;

  void Reflect(engine::Reflector& r) override;
};
