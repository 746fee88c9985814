// ProfileUI: a small panel with the player's gem total. While visible it follows OnCoinChange on
// the event bus (it does not refresh when shown; the next change or OnShow fills it). It owns
// nothing but its subscription, which it removes when hidden. Nothing runs per frame.
#pragma once

#include <any>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/frame/GameEvent.h"

namespace engine {
class Text;
}

class ProfileUI : public engine::Component {
  ENGINE_COMPONENT(ProfileUI)
 public:
  engine::Ref<engine::Text> coinText;
  // Authored with the panel; no code writes it.
  engine::Ref<engine::Text> levelText;

  // Posts OnCoinChange, then OnLevelChange, with this panel as sender and no parameter.
  void OnShow();

  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void OnCoinChange(GameEvent event, engine::Component* sender, const std::any& param);
};
