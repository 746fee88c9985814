/*
 * Opens the shop and runs the notice badge of its button. UpdateNotice sets the badge from the
 * skin record and restarts its beat from a known state, so it can be called repeatedly.
 */
#include "game/meta/ShopButton.h"

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "game/frame/SceneMaster.h"
#include "game/meta/ShopManager.h"
#include "game/services/RemoteAnalytics.h"

void ShopButton::OpenShop() {
  RemoteAnalytics::LogEventNoParam("ShopButton");
  SceneMaster* master = SceneMaster::Instance();
  if (!master) return;
  // The overlay goes up before the shop is opened, so that it already covers the screen while the
  // shop loads.
  master->ShowLoading(OPEN_LOADING_TIME, true);
  master->OpenScene(SceneID::Shop);
}

void ShopButton::UpdateNotice() {
  engine::GameObject* badge = noticeAnimation.Get();
  if (!badge) return;
  ShopManager* shop = ShopManager::Instance();
  const bool show = shop && shop->HasNew();
  badge->SetActive(show);
  // Stops the endless beat of an earlier call even when the badge is being hidden; otherwise loops
  // would pile up on the same object.
  engine::Tween::Kill(*badge);
  if (!show) return;
  // The badge beats while it shows.
  badge->transform().SetLocalScale(engine::Vec3(1.0f));
  // Yoyo with -1 loops swings between the start scale and the target for ever: 1 to 1.18 in 0.45 s
  // and back, 0.9 s a beat. The reset above matters because a killed tween may leave the scale
  // somewhere in between.
  engine::Tween::Scale(*badge, engine::Vec3(NOTICE_BEAT_SCALE), NOTICE_BEAT_TIME)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void ShopButton::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "noticeAnimation", noticeAnimation);
}
