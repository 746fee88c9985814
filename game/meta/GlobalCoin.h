// GlobalCoin: the gem counter that in-run gem icons fly into. While visible it follows
// OnCoinChange (the profile's total) and OnPreviewCoin (a value a screen wants shown for a
// while) on the event bus; ShowCoin adds one gem to the profile. The last one created is the
// World's instance. It owns nothing but its two subscriptions, removed when hidden.
#pragma once

#include <any>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/frame/GameEvent.h"

namespace engine {
class Text;
}

class GlobalCoin : public engine::Component {
  ENGINE_COMPONENT(GlobalCoin)
 public:
  engine::Ref<engine::Text> coinText;

  // The last GlobalCoin created in the current World (none before; it reads as none once that
  // one is destroyed).
  static GlobalCoin* instance();

  // Profile Coins + 1 (which posts OnCoinChange), then shows the new total.
  void ShowCoin();

  // The text form of an OnPreviewCoin parameter: integers and floats as numbers, text as is,
  // anything else empty.
  static std::string ParamText(const std::any& param);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Reflect(engine::Reflector& r) override;

 private:
  void OnCoinChange(GameEvent event, engine::Component* sender, const std::any& param);
  void OnPreviewCoin(GameEvent event, engine::Component* sender, const std::any& param);
  void ShowText(const std::string& text);
};

// Where the counter instance is kept (per World).
struct GlobalCoinStatics {
  engine::Ref<GlobalCoin> instance;
};
