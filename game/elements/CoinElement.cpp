#include "game/elements/CoinElement.h"

#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "game/elements/ElementActions.h"
#include "game/run/Gameplay.h"

void CoinElement::Init() {
  if (engine::GameObject* fx = earnCoinFx.Get()) fx->SetActive(false);
}

void CoinElement::OnHit(IPlayerCollider& collider) {
  (void)collider;
  if (Gameplay* run = Gameplay::Instance()) {
    // The icon in the gameplay screen is the template: it stays hidden, and each pickup flies a
    // copy of it (activating the template itself would set it flying and remove it).
    engine::GameObject* icon = run->CoinImage.Get();
    engine::GameObject* canvas = run->Canvasmain.Get();
    if (icon && canvas) {
      engine::GameObject& copy = engine::Instantiate(*icon, icon->transform().parent());
      copy.transform().SetParent(&canvas->transform(), true);
      copy.SetActive(true);
    }
    run->SetEarnedGem(engine::SaturatingAdd(run->EarnedGem(), GEM_VALUE));
  }
  ElementActions::DetachEffect(earnCoinFx.Get());
  gameObject().SetActive(false);
  ElementActions::PlaySound("gem", 0.45f);
}

void CoinElement::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "earnCoinFx", earnCoinFx);
}
