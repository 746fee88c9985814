#include "game/meta/ProfileUI.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/meta/LiveEventBus.h"
#include "game/persistence/Profile.h"

void ProfileUI::OnEnable() {
  EventManager::Instance()->AddListener(GameEvent::OnCoinChange,
                                        EventManager::OnEvent::Bind(this, &ProfileUI::OnCoinChange));
}

void ProfileUI::OnDisable() {
  if (EventManager* bus = LiveEventBus())
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ProfileUI::OnCoinChange));
}

void ProfileUI::OnCoinChange(GameEvent, engine::Component*, const std::any&) {
  if (engine::Text* text = coinText.Get()) text->SetText(std::to_string(Profile::Instance()->Coins()));
}

void ProfileUI::OnShow() {
  EventManager* bus = EventManager::Instance();
  bus->PostNotification(GameEvent::OnCoinChange, this);
  bus->PostNotification(GameEvent::OnLevelChange, this);
}

void ProfileUI::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "coinText", coinText);
  Field(r, "levelText", levelText);
}
