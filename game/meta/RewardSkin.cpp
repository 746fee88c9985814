/*
 * Offers one skin in exchange for a rewarded ad and starts the next run whichever way the player
 * leaves. OnEnable fixes the offered id and stages its model; the ad callback later unlocks that
 * same id. Claim and skip both end in Close, where closed_ lets the first caller through and turns
 * later ones away. The coin text is filled once on showing, then follows the event bus until
 * OnDisable.
 */
#include "game/meta/RewardSkin.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/frame/SceneMaster.h"
#include "game/meta/CoinText.h"
#include "game/meta/LiveEventBus.h"
#include "game/meta/ScreenModel.h"
#include "game/meta/ShopManager.h"
#include "game/persistence/Profile.h"
#include "game/services/Ads.h"

void RewardSkin::OnEnable() {
  if (EventManager* bus = EventManager::Instance())
    bus->AddListener(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &RewardSkin::OnCoinChange));
  Profile* profile = Profile::Instance();
  if (engine::Text* t = globalGemText.Get(); t && profile) t->SetText(std::to_string(profile->Coins()));

  // Without the profile or the skin records there is no skin to offer: the stage stays empty.
  ShopManager* shop = ShopManager::Instance();
  // The id is stored so that the claim unlocks the skin that was shown, even if the profile's
  // index moves in the meantime.
  skinInProgress_ = profile && shop ? shop->SkinInProgress(profile->UnlockSkinIndex()) : std::string();
  // A second enabling would otherwise stack a new model on the old one. Clearing model_ also keeps
  // skinModel() at none when the early return below is taken.
  if (engine::GameObject* old = model_.Get()) engine::Destroy(*old);
  model_ = nullptr;
  engine::GameObject* stage = skinWraper.Get();
  engine::GameObject* model = shop && !skinInProgress_.empty() ? shop->GetSkinModel(skinInProgress_) : nullptr;
  if (!model || !stage) {
    // The catalogue promises a model for every skin; without one the screen still offers the
    // claim and the skip, with an empty stage.
    engine::Log::Error("RewardSkin: no model to show for skin '" + skinInProgress_ + "'" +
                       (stage ? "" : " (no stage authored)"));
    return;
  }
  engine::GameObject& copy = engine::Instantiate(*model, &stage->transform());
  // Applied to the copy, because the layer and fog changes would otherwise reach the template that
  // other screens instantiate.
  ScreenModel::ShowOnScreen(copy);
  model_ = &copy;
}

void RewardSkin::OnDisable() {
  if (EventManager* bus = LiveEventBus())
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &RewardSkin::OnCoinChange));
}

void RewardSkin::OnCoinChange(GameEvent, engine::Component*, const std::any&) { ShowCoins(globalGemText.Get()); }

void RewardSkin::OnClaimClick() {
  // The ad can outlast the screen, so the callback holds a Ref and checks it instead of capturing
  // this.
  engine::Ref<RewardSkin> self(this);
  Ads* ads = Ads::Instance();
  if (!ads) return;
  ads->ShowRewardedAd(
      [self](bool granted) {
        if (!granted) return;
        RewardSkin* s = self.Get();
        if (!s || s->closed_) return;
        if (!s->skinInProgress_.empty()) {
          if (ShopManager* shop = ShopManager::Instance()) shop->Unlock(s->skinInProgress_, true);
        }
        s->Close();
      },
      "");
}

void RewardSkin::OnSkipClick() {
  if (closed_) return;
  if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("none");
  Close();
}

void RewardSkin::Close() {
  // Twice would move the progress on by two skins.
  if (closed_) return;
  // Set before the calls below, so that a call back into Close during them returns at once.
  closed_ = true;
  if (SceneMaster* master = SceneMaster::Instance()) {
    master->ReloadScene(SceneID::Gameplay);
    master->CloseScene(SceneID::RewardSkin);
  }
  if (Profile* profile = Profile::Instance()) profile->CreateNewSkinProgress();
}

void RewardSkin::Reflect(engine::Reflector& r) {
  Scene::Reflect(r);
  Field(r, "globalGemText", globalGemText);
  Field(r, "skinWraper", skinWraper);
}
