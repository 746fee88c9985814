/*
 * Follows coin changes on the event bus while the panel is enabled and redraws its gem text on
 * each one. OnShow posts the same event itself, so the panel's own subscription is what fills it.
 */
#include "game/meta/ProfileUI.h"

#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/meta/CoinText.h"
#include "game/meta/LiveEventBus.h"

void ProfileUI::OnEnable() {
  if (EventManager* bus = EventManager::Instance())
    bus->AddListener(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ProfileUI::OnCoinChange));
}

// Binds the same object and method as OnEnable; the two must stay alike for the removal to match.
void ProfileUI::OnDisable() {
  if (EventManager* bus = LiveEventBus())
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ProfileUI::OnCoinChange));
}

void ProfileUI::OnCoinChange(GameEvent, engine::Component*, const std::any&) { ShowCoins(coinText.Get()); }

void ProfileUI::OnShow() {
  EventManager* bus = EventManager::Instance();
  if (!bus) return;
  bus->PostNotification(GameEvent::OnCoinChange, this);
  bus->PostNotification(GameEvent::OnLevelChange, this);
}

void ProfileUI::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "coinText", coinText);
  Field(r, "levelText", levelText);
}
