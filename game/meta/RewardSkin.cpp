#include "game/meta/RewardSkin.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/frame/SceneMaster.h"
#include "game/meta/LiveEventBus.h"
#include "game/meta/ScreenModel.h"
#include "game/meta/ShopManager.h"
#include "game/persistence/Profile.h"
#include "game/services/Ads.h"

void RewardSkin::OnEnable() {
  EventManager::Instance()->AddListener(GameEvent::OnCoinChange,
                                        EventManager::OnEvent::Bind(this, &RewardSkin::OnCoinChange));
  Profile* profile = Profile::Instance();
  if (engine::Text* t = globalGemText.Get()) t->SetText(std::to_string(profile->Coins()));

  ShopManager* shop = ShopManager::Instance();
  skinInProgress_ = shop->SkinInProgress(profile->UnlockSkinIndex());
  if (engine::GameObject* old = model_.Get()) engine::Destroy(*old);
  model_ = nullptr;
  engine::GameObject* stage = skinWraper.Get();
  engine::GameObject* model = skinInProgress_.empty() ? nullptr : shop->GetSkinModel(skinInProgress_);
  if (!model || !stage) {
    // The catalogue promises a model for every skin; without one the screen still offers the
    // claim and the skip, with an empty stage.
    engine::Log::Error("RewardSkin: no model to show for skin '" + skinInProgress_ + "'" +
                       (stage ? "" : " (no stage authored)"));
    return;
  }
  engine::GameObject& copy = engine::Instantiate(*model, &stage->transform());
  ScreenModel::ShowOnScreen(copy);
  model_ = &copy;
}

void RewardSkin::OnDisable() {
  if (EventManager* bus = LiveEventBus())
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &RewardSkin::OnCoinChange));
}

void RewardSkin::OnCoinChange(GameEvent, engine::Component*, const std::any&) {
  if (engine::Text* t = globalGemText.Get()) t->SetText(std::to_string(Profile::Instance()->Coins()));
}

void RewardSkin::OnClaimClick() {
  engine::Ref<RewardSkin> self(this);
  Ads::Instance()->ShowRewardedAd(
      [self](bool granted) {
        if (!granted) return;
        RewardSkin* s = self.Get();
        if (!s || s->closed_) return;
        if (!s->skinInProgress_.empty()) ShopManager::Instance()->Unlock(s->skinInProgress_, true);
        s->Close();
      },
      "");
}

void RewardSkin::OnSkipClick() {
  if (closed_) return;
  Ads::Instance()->ShowInterstitial("none");
  Close();
}

void RewardSkin::Close() {
  // Twice would move the progress on by two skins.
  if (closed_) return;
  closed_ = true;
  SceneMaster* master = SceneMaster::Instance();
  master->ReloadScene(SceneID::Gameplay);
  master->CloseScene(SceneID::RewardSkin);
  Profile::Instance()->CreateNewSkinProgress();
}

void RewardSkin::Reflect(engine::Reflector& r) {
  Scene::Reflect(r);
  Field(r, "globalGemText", globalGemText);
  Field(r, "skinWraper", skinWraper);
}
