// CoinElement: a gem on the road. The first body part that touches it sends a copy of the run's
// gem icon flying to the gem counter, adds 2 to the run's gems, detaches its pickup effect
// under the pool's object and hides itself. References its effect child; nothing per frame.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"

class CoinElement : public Element {
  ENGINE_COMPONENT(CoinElement)
 public:
  // Gems a pickup adds to the run's earnings.
  static constexpr int GEM_VALUE = 2;

  // The pickup effect, hidden until the gem is taken.
  engine::Ref<engine::GameObject> earnCoinFx;

  // Hides earnCoinFx.
  void Init() override;
  // Flying icon, EarnedGem + 2, effect detached, hidden, sound GEM at 0.45.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
