// CoinElement: a gem on the road. The first body part that touches it sends a copy of the run's
// gem icon flying to the gem counter (a pooled one, see RESERVED_ICONS), adds 2 to the run's gems, detaches its pickup
// effect under the pool's object and hides itself. References its effect child; nothing per frame.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/elements/Element.h"

class CoinElement : public Element {
  ENGINE_COMPONENT(CoinElement)
 public:
  // Gems a pickup adds to the run's earnings.
  static constexpr int GEM_VALUE = 2;
  // Flying icons copied when the level's gems are set up (Init), so that pickups copy none: an
  // icon flies for a second, and the runs of all sixty levels had at most 6 in flight at once.
  // More at once are copied as they are needed.
  static constexpr int RESERVED_ICONS = 8;

  // The pickup effect, hidden until the gem is taken.
  engine::Ref<engine::GameObject> earnCoinFx;

  // Hides earnCoinFx; makes the World's reserved icons if they are not there yet.
  void Init() override;
  // Flying icon, EarnedGem + 2, effect detached, hidden, sound GEM at 0.45.
  void OnHit(IPlayerCollider& collider) override;
  void ManualValidate() override { Init(); }

  void Reflect(engine::Reflector& r) override;
};
