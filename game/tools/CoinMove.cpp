#include "game/tools/CoinMove.h"

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/meta/GlobalCoin.h"
#include "game/player/Character.h"
#include "game/run/Gameplay.h"

void CoinMove::Start() {
  float lane = 0;
  if (Gameplay* run = Gameplay::Instance()) {
    destination = run->Cointarget;
    if (::Character* character = run->Character(); character && character->transform().childCount() > 0)
      lane = character->transform().child(0).localPosition().x;
  }
  transform().SetPosition({lane * LANE_TO_PIXELS, START_Y, 0.0f});
  if (GlobalCoin* counter = GlobalCoin::instance()) counter->ShowCoin();
  endTime_ = engine::World::Current().time().time + LIFETIME;
}

void CoinMove::Update() {
  // Gone in the frame a destroy delayed by LIFETIME would take it (reckoned as the World's
  // destroy queue does), so it is never drawn after its second.
  if (endTime_ <= engine::World::Current().time().time + 1e-9) {
    gameObject().SetActive(false);
    return;
  }
  const engine::GameObject* target = destination.Get();
  if (!target) return;
  const float t = engine::Clamp01(engine::Time::deltaTime() * Speed);
  const engine::Vec3 at = transform().position();
  const engine::Vec3 to = target->transform().position();
  transform().SetPosition({at.x + (to.x - at.x) * t, at.y + (to.y - at.y) * t, 0.0f});
}

void CoinMove::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "Speed", Speed);
}
