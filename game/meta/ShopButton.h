// ShopButton: the shop button of the home screen. Each time it becomes visible it shows its
// notice badge exactly when a skin was unlocked without being worn yet (ShopManager::HasNew);
// it does not follow later changes. Its click opens the shop behind the loading overlay. Owns
// nothing; nothing runs per frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class ShopButton : public engine::Component {
  ENGINE_COMPONENT(ShopButton)
 public:
  // Seconds the loading overlay's indicator shows at least while the shop loads.
  static constexpr float OPEN_LOADING_TIME = 1.5f;
  // The badge's beat: the scale it swells to and the seconds of one swell.
  static constexpr float NOTICE_BEAT_SCALE = 1.18f;
  static constexpr float NOTICE_BEAT_TIME = 0.45f;

  // The animated badge.
  engine::Ref<engine::GameObject> noticeAnimation;

  // The button's click: reports "ShopButton", shows the loading overlay with its input shield and
  // opens the shop.
  void OpenShop();
  // Badge shown exactly when a new skin waits.
  void UpdateNotice();

  void OnEnable() override { UpdateNotice(); }
  void Reflect(engine::Reflector& r) override;
};
