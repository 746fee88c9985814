/*
 * Runs a visit to the chest room. Awake gathers the chests and hooks their buttons to OpenChest;
 * OnEnable hands out keys, draws the best prize and the turn on which it appears. OpenChest then
 * trades a key for a prize, and openCount decides both which prize that is and, together with the
 * keys held, which buttons RefreshButton shows. The keys and gems live in the profile, so a change
 * to either goes through it, and the views are refreshed afterwards.
 */
#include "game/meta/ChestRoom.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/frame/SceneMaster.h"
#include "game/frame/Utils.h"
#include "game/meta/CoinText.h"
#include "game/meta/LiveEventBus.h"
#include "game/meta/ScreenModel.h"
#include "game/meta/ShopManager.h"
#include "game/persistence/Profile.h"
#include "game/services/Ads.h"

namespace {

void SetShown(engine::Component* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

// The keys the player holds; none without the profile.
int HeldKeys() {
  const Profile* profile = Profile::Instance();
  return profile ? profile->KeyAmount() : 0;
}

}  // namespace

void ChestRoom::Awake() {
  chests.clear();
  engine::GameObject* wrapper = chestWraper.Get();
  if (!wrapper) return;
  for (ChestItemView* view : wrapper->GetComponentsInChildren<ChestItemView>(true)) {
    // A chest without a button is still listed; it just gets no press handler.
    chests.emplace_back(view);
    engine::Button* button = view->GetComponent<engine::Button>();
    if (!button) continue;
    engine::Ref<ChestRoom> self(this);
    engine::Ref<ChestItemView> chest(view);
    // The handler holds Refs instead of raw pointers, so a press that arrives after the room is
    // gone does nothing, and a vanished chest reaches OpenChest as nullptr, which it ignores.
    button->onClick.AddListener([self, chest] {
      if (ChestRoom* room = self.Get()) room->OpenChest(chest.Get());
    });
  }
}

void ChestRoom::OnEnable() {
  if (EventManager* bus = EventManager::Instance())
    bus->AddListener(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ChestRoom::OnCoinChange));
  // Without the profile the visit has no keys to give: the chests stay shut.
  Profile* profile = Profile::Instance();
  if (profile) {
    if (engine::Text* t = gemText.Get()) t->SetText(std::to_string(profile->Coins()));
    // Sets the count instead of adding to it, so keys left from before do not pile up.
    profile->SetKeyAmount(KEYS_PER_VISIT);
  }
  openCount = 0;
  // Compared with the number of chests opened before: 4 means the fifth opening. The three
  // starting keys cover counts 0 to 2, so the best prize needs further keys.
  bestPrizeIndex = engine::Random::Range(4, 10);

  // Without the skin records the best prize is gems.
  ShopManager* shop = ShopManager::Instance();
  rewardSkin = shop ? shop->RandomRewardSkin() : std::string();
  // The model is looked up only for a non-empty skin id; a null result leads to the gem prize
  // below.
  engine::GameObject* model = shop && !rewardSkin.empty() ? shop->GetSkinModel(rewardSkin) : nullptr;
  // A second showing in one visit must not leave the first showing's copies behind.
  if (engine::GameObject* old = itemPreview.Get()) engine::Destroy(*old);
  if (engine::GameObject* old = itemPreviewMini.Get()) engine::Destroy(*old);
  itemPreview = nullptr;
  itemPreviewMini = nullptr;
  engine::GameObject* stage = bestPrizeWraper.Get();
  // Both the model and the stage are needed; if either is absent, the visit falls back to gems as
  // the best prize.
  if (model && stage) {
    engine::GameObject& mini = engine::Instantiate(*model, &transform());
    // Two copies, because SetData moves the mini one into the winning chest while the large one
    // stays on display.
    engine::GameObject& large = engine::Instantiate(*model, &stage->transform());
    ScreenModel::ShowOnScreen(mini);
    ScreenModel::ShowOnScreen(large);
    itemPreviewMini = &mini;
    itemPreview = &large;
    // With a skin id and a live model IsItem() holds, so OpenChest unlocks the skin and does not
    // pay the 10 gems.
    bestPrize = ChestItemView::ChestItemData{.gem = 10, .itemId = rewardSkin, .itemPreview = itemPreviewMini};
    if (engine::GameObject* pile = gemsModel.Get()) pile->SetActive(false);
  } else {
    // The upper bound is excluded: a draw of 5 to 10 gives 500 to 1000 gems in steps of 100.
    bestPrize = ChestItemView::ChestItemData{.gem = engine::Random::Range(5, 11) * 100};
    if (engine::GameObject* pile = gemsModel.Get()) pile->SetActive(true);
  }
  RefreshButton();
}

void ChestRoom::OnDisable() {
  if (EventManager* bus = LiveEventBus())
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ChestRoom::OnCoinChange));
}

void ChestRoom::OnCoinChange(GameEvent, engine::Component*, const std::any&) { ShowCoins(gemText.Get()); }

void ChestRoom::PaintKeys() {
  // Icons below the held count are lit and the others dimmed: with 2 keys, icons 0 and 1 are
  // white. Holding more keys than there are icons simply lights them all.
  const int held = HeldKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (engine::Image* icon = keys[i].Get())
      icon->SetColor(static_cast<int>(i) < held ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 0.2f));
  }
}

void ChestRoom::OpenChest(ChestItemView* chest) {
  if (!chest) return;
  Profile* profile = Profile::Instance();
  if (!profile) return;
  // Checked before anything changes, so a refused press costs nothing and does not advance
  // openCount.
  if (profile->KeyAmount() <= 0) {
    Zentrik::Utils::Toast("Need more key");
    return;
  }
  profile->SetKeyAmount(engine::SaturatingAdd(profile->KeyAmount(), -1));
  PaintKeys();
  // Read before the increment below, so the first chest of a visit is number 0.
  const bool isSpecial = openCount == bestPrizeIndex;
  // An ordinary chest holds 50 to 250 gems in steps of 50.
  const ChestItemView::ChestItemData prize =
      isSpecial ? bestPrize : ChestItemView::ChestItemData{.gem = engine::Random::Range(1, 6) * 50};
  chest->SetData(prize, isSpecial);
  chest->Open();
  if (prize.IsItem()) {
    if (ShopManager* shop = ShopManager::Instance()) shop->Unlock(prize.itemId, true);
  } else {
    profile->SetCoins(engine::SaturatingAdd(profile->Coins(), prize.gem));
  }
  ++openCount;
  // Must follow both the key spending and the increment, since the button rules read both values.
  RefreshButton();
}

void ChestRoom::RefreshButton() {
  // With no keys after 3 openings, both the more-keys and the close button show. With 1 key after
  // 2 openings neither does, and the guide text appears instead.
  const bool moreKeys = HeldKeys() <= 0 && openCount < CHEST_COUNT;
  const bool canClose = openCount >= OPENS_BEFORE_CLOSE;
  SetShown(get3KeyButton.Get(), moreKeys);
  SetShown(closeButton.Get(), canClose);
  SetShown(guideText.Get(), !canClose && !moreKeys);
}

void ChestRoom::Get3Key() {
  engine::Ref<ChestRoom> self(this);
  Ads* ads = Ads::Instance();
  if (!ads) return;
  ads->ShowRewardedAd(
      [self](bool granted) {
        ChestRoom* room = self.Get();
        // The ad can finish after the room is gone; then, as with an ad not granted, no keys are
        // added.
        if (!granted || !room) return;
        Profile* profile = Profile::Instance();
        if (!profile) return;
        profile->SetKeyAmount(engine::SaturatingAdd(profile->KeyAmount(), KEYS_PER_VISIT));
        room->PaintKeys();
        room->RefreshButton();
      },
      "");
}

void ChestRoom::Close() {
  // Lets a second press during the closing pass without reloading the run or showing another ad.
  if (closed_) return;
  closed_ = true;
  if (SceneMaster* master = SceneMaster::Instance()) {
    // The overlay goes up first, so the reload and the closing happen behind it.
    master->ShowLoading(CLOSE_LOADING_TIME, false);
    master->ReloadScene(SceneID::Gameplay);
    master->CloseScene(SceneID::ChestRoom);
  }
  if (Ads* ads = Ads::Instance()) ads->ShowInterstitial("none");
}

void ChestRoom::Reflect(engine::Reflector& r) {
  Scene::Reflect(r);
  Field(r, "chestWraper", chestWraper);
  Field(r, "bestPrizeWraper", bestPrizeWraper);
  Field(r, "gemsModel", gemsModel);
  Field(r, "keys", keys);
  Field(r, "get3KeyButton", get3KeyButton);
  Field(r, "closeButton", closeButton);
  Field(r, "gemText", gemText);
  Field(r, "guideText", guideText);
}
