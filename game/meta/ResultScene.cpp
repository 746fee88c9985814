/*
 * Runs the screen after a run: it shows the win or lose side, moves the skin progress on by one
 * step, and banks the gems by the way the player chooses to leave. OnEnable fills the screen and
 * starts the progress tween; the button handlers then lead to a plain payout, a rewarded one, a
 * replay or a skipped level. Those paths share leaving_, which the first one to go through sets,
 * so that later presses and late ad rewards do nothing. Except for replay, they end in Close,
 * which picks the next screen. Gems are banked before the run is reloaded, because EarnedGem reads
 * the live run.
 */
#include "game/meta/ResultScene.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/frame/SceneMaster.h"
#include "game/frame/SoundClips.h"
#include "game/frame/SoundManager.h"
#include "game/meta/CollectAnimation.h"
#include "game/meta/LiveEventBus.h"
#include "game/meta/ShopManager.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/services/Ads.h"
#include "game/services/RemoteAnalytics.h"

namespace {

// Tween timings in seconds, except POP_SCALE, which is the local scale the buttons end at. A
// popping button starts at 2.0 s and settles at about 2.2 s.
constexpr float POP_DELAY = 2.0f;
constexpr float POP_TIME = 0.2f;
constexpr float POP_SCALE = 1.5f;
constexpr float PROGRESS_TIME = 1.5f;
constexpr float LEAVE_DELAY = 0.5f;

void SetInteractable(const engine::Ref<engine::Button>& button, bool on) {
  if (engine::Button* b = button.Get()) b->SetInteractable(on);
}

void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* g = obj.Get()) g->SetActive(on);
}

void PopIn(const engine::Ref<engine::Button>& button) {
  engine::Button* b = button.Get();
  if (!b) return;
  engine::GameObject& g = b->gameObject();
  // Set to zero right away, not by the tween, so the button stays invisible through the delay.
  // OutBack then carries it a little past POP_SCALE before it settles.
  g.transform().SetLocalScale(engine::Vec3(0.0f));
  engine::Tween::Scale(g, engine::Vec3(POP_SCALE), POP_TIME).SetEase(engine::Ease::OutBack).SetDelay(POP_DELAY);
}

}  // namespace

// Without a run this is 0, so the banking code can add it without a check of its own.
int ResultScene::EarnedGem() {
  Gameplay* run = Gameplay::Instance();
  return run ? run->EarnedGem() : 0;
}

void ResultScene::ShowGemTotal(int coins) {
  if (engine::Text* t = globalGemText.Get()) t->SetText(std::to_string(coins));
}

// The order matters for missing services: the parts that need just the run come first, and the
// profile's part follows after an early return. With no run at all the win side is shown.
void ResultScene::OnEnable() {
  if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("none");

  if (EventManager* bus = EventManager::Instance())
    bus->AddListener(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ResultScene::OnCoinChange));
  Profile* profile = Profile::Instance();
  if (profile) ShowGemTotal(profile->Coins());

  Gameplay* run = Gameplay::Instance();
  // A run lost after its landing began (the blob shrank away on the finish) is still lost.
  const bool finished = run ? run->Finished() && run->CurrentState() != Gameplay::GameState::Lose : true;
  // Without a live run the texts keep their authored values.
  if (run) {
    if (engine::Text* t = gemText.Get()) t->SetText(std::to_string(run->EarnedGem()));
    if (engine::Text* t = xGemText.Get()) t->SetText(std::to_string(run->EarnedGem() * X_GEM));
  }
  SetActive(winGroup, finished);
  SetActive(loseGroup, !finished);
  PopIn(gemButton);
  PopIn(gemButton2);
  // The level, the skin's progress and the texts below are the profile's: without it the screen
  // keeps its authored texts and only offers its buttons.
  if (!profile) return;

  currentLevel_ = profile->Level();
  ShopManager* shop = ShopManager::Instance();
  const std::string skin = shop ? shop->SkinInProgress(profile->UnlockSkinIndex()) : std::string();
  // Null when there is no shop or no skin in progress; the authored pictures then stay, while the
  // progress below still advances.
  engine::Texture2D* preview = shop && !skin.empty() ? shop->GetSkinPreview(skin) : nullptr;

  // On a win the profile's level already names the next one, as the "NEXT LEVEL" text also shows,
  // so the level just won is one less: at level 6 the event is "Win_Level_5". A loss reports the
  // level as it stands.
  if (finished)
    RemoteAnalytics::LogEventNoParam("Win_Level_" + std::to_string(currentLevel_ - 1));
  else
    RemoteAnalytics::LogEventNoParam("Lose_Level_" + std::to_string(currentLevel_));

  if (preview) {
    // A picture that cannot be put on the bar leaves the authored one; the bar still fills.
    try {
      if (engine::Image* fill = fillSkin.Get()) {
        // The same picture goes on the filling image and on its parent, so the part not yet filled
        // shows the skin as well.
        fill->SetSprite(preview);
        if (engine::GameObject* parent = fill->gameObject().parent()) {
          if (engine::Image* backdrop = parent->GetComponent<engine::Image>()) backdrop->SetSprite(preview);
        }
      }
    } catch (const std::exception& e) {
      engine::Log::Warning(std::string("ResultScene: the skin preview could not be shown: ") + e.what());
    }
  }

  // The new progress is stored before the tween starts, so leaving early loses none of it. It is
  // capped at 1 and read back, which makes the bar end at what the profile holds. This happens on
  // a loss as well as on a win.
  const float from = profile->SkinProgress();
  profile->SetSkinProgress(std::min(from + PROGRESS_STEP, 1.0f));
  const float to = profile->SkinProgress();
  // The tween callbacks hold a Ref instead of the bare pointer and look the screen up each time,
  // so a step that comes after the screen is gone does nothing.
  engine::Ref<ResultScene> self(this);
  engine::Tween::Value(from, to, PROGRESS_TIME,
                       [self](float v) {
                         if (ResultScene* s = self.Get()) s->OnProgressStep(v);
                       })
      .SetTarget(gameObject())
      .OnComplete([self] {
        if (ResultScene* s = self.Get()) s->OnProgressDone();
      });

  SetActive(gemFX, false);
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySFX(SoundClips::FANFARE, 1);
  if (engine::Text* t = Levvltxt.Get()) t->SetText("NEXT LEVEL " + std::to_string(profile->Level()));
}

void ResultScene::OnProgressStep(float value) {
  if (engine::Image* fill = fillSkin.Get()) fill->SetFillAmount(value);
  // Rounded to the nearest whole percent: 0.456 shows as "46%".
  if (engine::Text* t = percentText.Get()) t->SetText(std::to_string(engine::RoundToInt(value * 100.0f)) + "%");
}

// Replaces the percentage with a caption once the stored progress is full; at 0.8, say, the last
// percentage stays.
void ResultScene::OnProgressDone() {
  const Profile* profile = Profile::Instance();
  if (!profile || profile->SkinProgress() < 1) return;
  if (engine::Text* t = percentText.Get()) {
    if (ShopManager* shop = ShopManager::Instance()) t->SetText(shop->IsFullSkin() ? "COMING SOON" : "NEW SKIN");
  }
}

void ResultScene::OnDisable() {
  if (EventManager* bus = LiveEventBus())
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ResultScene::OnCoinChange));
}

void ResultScene::OnCoinChange(GameEvent, engine::Component*, const std::any&) {
  if (const Profile* profile = Profile::Instance()) ShowGemTotal(profile->Coins());
}

void ResultScene::OnCloseClicked() { TakePlainGems(true, "Win_Close_NoThanks" + std::to_string(currentLevel_ - 1)); }

void ResultScene::OnClicked2() { TakePlainGems(false, "Win_Close_Percentage_" + std::to_string(currentLevel_ - 1)); }

// Shared by both plain-gems buttons, which differ in the gem effect and the event name. The payout
// waits LEAVE_DELAY seconds, and leaving_ is set before that wait, so a second press in the
// meantime cannot bank again.
void ResultScene::TakePlainGems(bool withEffect, const std::string& eventName) {
  if (leaving_) return;
  leaving_ = true;
  SetInteractable(gemButton2, false);
  if (withEffect) SetActive(gemFX, true);
  SetInteractable(gemButton, false);
  SetInteractable(xGemButton, false);
  engine::Ref<ResultScene> self(this);
  engine::Tween::DelayedCall(
      gameObject(), LEAVE_DELAY,
      [self] {
        ResultScene* s = self.Get();
        if (!s) return;
        if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("none");
        if (Profile* profile = Profile::Instance())
          profile->SetCoins(engine::SaturatingAdd(profile->Coins(), EarnedGem()));
        s->Close();
      },
      true);
  RemoteAnalytics::LogEventNoParam(eventName);
}

// Runs onReward on this screen if the ad reports its reward as granted. A refused ad, or a screen
// gone by then, changes nothing; without the ad service the press has no effect here.
void ResultScene::ShowRewardedAd(void (ResultScene::*onReward)()) {
  engine::Ref<ResultScene> self(this);
  if (Ads* ads = Ads::Instance()) {
    ads->ShowRewardedAd(
        [self, onReward](bool granted) {
          if (!granted) return;
          if (ResultScene* s = self.Get()) (s->*onReward)();
        },
        "");
  }
}

// leaving_ is left alone until the reward arrives, so after a refused ad the other buttons still
// work. The event counts the press, whether or not an ad is watched.
void ResultScene::OnXGemClicked() {
  ShowRewardedAd(&ResultScene::OnXGemRewarded);
  RemoteAnalytics::LogEventNoParam("Win_AdButton_" + std::to_string(currentLevel_ - 1));
}

void ResultScene::OnXGemRewarded() {
  // The plain gems may have been taken while the ad was pending; the reward is then dropped, since
  // the screen is already on its way out.
  if (leaving_) return;
  leaving_ = true;
  SetInteractable(xGemButton, false);
  SetInteractable(gemButton, false);
  // The other plain-gems button too: taking the plain gems now would bank twice and leave twice.
  SetInteractable(gemButton2, false);
  // Fixed now and captured by value, so the count-up and the sum banked agree even if the run
  // changes during the animation.
  const int amount = EarnedGem() * X_GEM;
  engine::Ref<ResultScene> self(this);
  auto bank = [self, amount] {
    ResultScene* s = self.Get();
    if (!s) return;
    if (Profile* profile = Profile::Instance()) profile->SetCoins(engine::SaturatingAdd(profile->Coins(), amount));
    s->Close();
  };
  CollectAnimation* collect = collectAnimation.Get();
  // Without the animation nothing would call bank later, and with leaving_ set the player could
  // not leave by another button.
  if (!collect) {
    engine::Log::Warning("ResultScene: no collect animation; the multiplied gems are banked at once");
    bank();
    return;
  }
  collect->Collect(
      bank,
      [self, amount](float p) {
        ResultScene* s = self.Get();
        if (!s) return;
        const Profile* profile = Profile::Instance();
        if (!profile) return;
        // The profile is not raised until bank runs, so its total serves as the fixed start of the
        // count-up. With 100 coins and an amount of 30, p = 0.5 shows 115; fractions round up, so
        // 100.3 shows 101.
        const float shown = static_cast<float>(profile->Coins()) + engine::Clamp01(p) * static_cast<float>(amount);
        s->ShowGemTotal(static_cast<int>(std::ceil(shown)));
      },
      X_GEM_MOVE_SPEED);
}

// Banks at once and goes straight back to a run without calling Close, so neither the skin reward
// nor the chest room comes up on this path.
void ResultScene::OnReplayClicked() {
  if (leaving_) return;
  leaving_ = true;
  RemoteAnalytics::LogEventNoParam("Fail_Replay_" + std::to_string(currentLevel_));
  SetInteractable(gemButton, false);
  SetInteractable(xGemButton, false);
  if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("none");
  if (Profile* profile = Profile::Instance()) profile->SetCoins(engine::SaturatingAdd(profile->Coins(), EarnedGem()));
  if (SceneMaster* master = SceneMaster::Instance()) {
    master->ReloadScene(SceneID::Gameplay);
    master->CloseScene(SceneID::Result);
  }
}

void ResultScene::OnSkipLevelClicked() {
  ShowRewardedAd(&ResultScene::OnSkipRewarded);
  RemoteAnalytics::LogEventNoParam("Fail_Skip_" + std::to_string(currentLevel_));
}

// Raises the stored level by one before Close, so that a run reloaded there finds the new level.
// The run's gems are not banked on this path.
void ResultScene::OnSkipRewarded() {
  if (leaving_) return;
  leaving_ = true;
  if (Profile* profile = Profile::Instance()) profile->SetLevel(engine::SaturatingAdd(profile->Level(), 1));
  Close();
}

void ResultScene::Close() {
  Profile* profile = Profile::Instance();
  ShopManager* shop = ShopManager::Instance();
  SceneMaster* master = SceneMaster::Instance();
  // Without the profile or the skin records the next run follows.
  if (master) {
    // A full skin bar wins over the keys: with progress 1, a skin still to get and 3 keys, the
    // skin reward opens and the keys stay for later. Once IsFullSkin is true, a full bar no longer
    // matters and the key count decides.
    if (profile && shop && profile->SkinProgress() >= 1 && !shop->IsFullSkin())
      master->OpenScene(SceneID::RewardSkin);
    else if (profile && profile->KeyAmount() >= 3)
      master->OpenScene(SceneID::ChestRoom);
    else
      master->ReloadScene(SceneID::Gameplay);
    master->CloseScene(SceneID::Result);
  }
  RemoteAnalytics::LogEventNoParam("CloseResultPanel");
}

void ResultScene::Reflect(engine::Reflector& r) {
  Scene::Reflect(r);
  Field(r, "Levvltxt", Levvltxt);
  Field(r, "gemText", gemText);
  Field(r, "globalGemText", globalGemText);
  Field(r, "xGemText", xGemText);
  Field(r, "winGroup", winGroup);
  Field(r, "loseGroup", loseGroup);
  Field(r, "gemButton", gemButton);
  Field(r, "gemButton2", gemButton2);
  Field(r, "xGemButton", xGemButton);
  Field(r, "percentText", percentText);
  Field(r, "gemFX", gemFX);
  Field(r, "collectAnimation", collectAnimation);
  Field(r, "fillSkin", fillSkin);
}
