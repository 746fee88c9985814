// KeyElement: a key for the chest room. The first body part that touches it adds a key to the
// player's profile (saved on the next frame), pops the run's key display, detaches its effect
// under the pool's object, hides itself and asks for a selection pulse. Nothing per frame.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"

class KeyElement : public Element {
  ENGINE_COMPONENT(KeyElement)
 public:
  // The pickup effect, hidden until the key is taken.
  engine::Ref<engine::GameObject> fx;

  // Hides fx.
  void Init() override;
  // Profile KeyAmount + 1, ShowKeyAmount, effect detached, hidden, KEY at 0.5, pulse.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
