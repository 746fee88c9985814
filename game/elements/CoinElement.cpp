#include "game/elements/CoinElement.h"

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "game/elements/ElementActions.h"
#include "game/elements/ElementsRun.h"
#include "game/frame/SoundClips.h"

namespace {

// The World's flying gem icons. A pickup takes one that is not flying and copies the run's icon
// template only when every icon is in flight, so pickups copy nothing once a few have flown.
struct GemIconPool {
  std::vector<engine::Ref<engine::GameObject>> icons;
};

// An icon of template under canvas, as a fresh copy of the template would be: posed where the
// template is, last among the canvas's children, its components starting anew when activated.
engine::GameObject& TakeIcon(const engine::GameObject& icon, engine::GameObject& canvas) {
  engine::World& world = engine::World::Current();
  std::vector<engine::Ref<engine::GameObject>>& pool = world.Statics<GemIconPool>().icons;
  std::erase_if(pool, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  for (const engine::Ref<engine::GameObject>& r : pool) {
    engine::GameObject& g = *r.Get();
    if (g.activeSelf() || g.transform().parent() != &canvas.transform()) continue;
    g.transform().SetPositionAndRotation(icon.transform().position(), icon.transform().rotation());
    g.transform().SetAsLastSibling();
    for (size_t i = 0; i < g.componentCount(); ++i) world.RestartWhenEnabled(g.component(i));
    return g;
  }
  engine::GameObject& copy = engine::Instantiate(icon, icon.transform().parent());
  copy.transform().SetParent(&canvas.transform(), true);
  pool.emplace_back(&copy);
  return copy;
}

}  // namespace

void CoinElement::Init() {
  if (engine::GameObject* fx = earnCoinFx.Get()) fx->SetActive(false);
}

void CoinElement::OnHit(IPlayerCollider& collider) {
  (void)collider;
  if (ElementsRun* run = ElementsRun::Current()) {
    // The icon in the gameplay screen is the template: it stays hidden, and each pickup flies a
    // copy of it from the pool (activating the template itself would set it flying and remove
    // it).
    engine::GameObject* icon = run->GemIconTemplate();
    engine::GameObject* canvas = run->GemIconCanvas();
    if (icon && canvas) TakeIcon(*icon, *canvas).SetActive(true);
    run->SetEarnedGem(engine::SaturatingAdd(run->EarnedGem(), GEM_VALUE));
  }
  ElementActions::DetachEffect(earnCoinFx.Get());
  gameObject().SetActive(false);
  ElementActions::PlaySound(SoundClips::GEM, 0.45f);
}

void CoinElement::Reflect(engine::Reflector& r) {
  Element::Reflect(r);
  engine::Field(r, "earnCoinFx", earnCoinFx);
}
