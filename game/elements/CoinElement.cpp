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
// template only when every icon is in flight; CoinElement::RESERVED_ICONS are copied ahead.
struct GemIconPool {
  std::vector<engine::Ref<engine::GameObject>> icons;
};

// A new icon of template under canvas, as hidden as the template.
engine::GameObject& CopyIcon(const engine::GameObject& icon, engine::GameObject& canvas,
                             std::vector<engine::Ref<engine::GameObject>>& pool) {
  engine::GameObject& copy = engine::Instantiate(icon, icon.transform().parent());
  copy.transform().SetParent(&canvas.transform(), true);
  pool.emplace_back(&copy);
  return copy;
}

// Tops the pool up to the reserved icons (the template is hidden, so its copies wait hidden).
void ReserveIcons(const engine::GameObject& icon, engine::GameObject& canvas) {
  if (icon.activeSelf()) return;  // a shown template's copies would start flying at once
  std::vector<engine::Ref<engine::GameObject>>& pool = engine::World::Current().Statics<GemIconPool>().icons;
  std::erase_if(pool, [](const engine::Ref<engine::GameObject>& r) { return !r; });
  constexpr auto reserved = static_cast<size_t>(CoinElement::RESERVED_ICONS);
  pool.reserve(reserved);
  while (pool.size() < reserved) CopyIcon(icon, canvas, pool);
}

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
  return CopyIcon(icon, canvas, pool);
}

}  // namespace

void CoinElement::Init() {
  if (engine::GameObject* fx = earnCoinFx.Get()) fx->SetActive(false);
  if (ElementsRun* run = ElementsRun::Current()) {
    engine::GameObject* icon = run->GemIconTemplate();
    engine::GameObject* canvas = run->GemIconCanvas();
    if (icon && canvas) ReserveIcons(*icon, *canvas);
  }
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
