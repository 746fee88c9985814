/*
 * Runs the shop screen in two stages: enabling it builds the views, model copies, prices and
 * paging, and after that events and frame updates keep them current. ShopManager holds which skins
 * are owned and worn and Profile holds the coins, so the scene keeps no second copy of either. A
 * coin change comes back through the event bus into RefreshUI, and an item's selection comes back
 * through its OnSelect callback into OnItemSelected. Paging rests on pageCount and interval, which
 * InitScroll must set before the grid can snap or turn pages.
 */
#include "game/meta/ShopScene.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/frame/SceneMaster.h"
#include "game/meta/LiveEventBus.h"
#include "game/meta/ScreenModel.h"
#include "game/meta/ShopManager.h"
#include "game/persistence/Profile.h"
#include "game/services/Ads.h"
#include "game/services/RemoteAnalytics.h"

namespace {

// An empty reference is skipped, so a dot or arrow slot left unfilled does no harm.
void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (engine::GameObject* g = obj.Get()) g->SetActive(on);
}

engine::RectTransform* Content(const engine::Ref<engine::ScrollRect>& scroll) {
  engine::ScrollRect* s = scroll.Get();
  return s ? s->content.Get() : nullptr;
}

}  // namespace

// The order matters: the copies must stand under the stage before the views are paired with them,
// and the coin listener is added last, once everything RefreshUI touches is in place.
void ShopScene::OnEnable() {
  // 1. The views, in hierarchy order.
  itemViews.clear();
  for (ShopItemView* view : GetComponentsInChildren<ShopItemView>(true)) itemViews.emplace_back(view);

  // 2-3. A model copy per catalogue skin, named by its id, under the stage. Without the skin
  // records (the shop manager gone) there is no skin to show.
  ShopManager* shop = ShopManager::Instance();
  playerSkins.clear();
  if (const ShopData* data = shop ? shop->Data() : nullptr) playerSkins = data->skinList;
  engine::GameObject* stage = previewTransform.Get();
  if (!stage) engine::Log::Error("ShopScene: no previewTransform authored; the shop shows no skins");
  // The shop is loaded afresh for every visit; shown again without a reload it keeps its copies.
  const size_t slots = previewModels.empty() ? std::min(playerSkins.size(), itemViews.size()) : 0;
  // A skin without a model is skipped and leaves no gap on the stage. With skins A, B, C and no
  // model for B, an empty stage gets children A and C, which go to views 0 and 1. That is why a
  // view takes its id from the stage child's name and not from playerSkins[i].
  for (size_t i = 0; shop && stage && i < slots; ++i) {
    const std::string& id = playerSkins[i];
    engine::GameObject* model = shop->GetSkinModel(id);
    if (!model) continue;
    engine::GameObject& copy = engine::Instantiate(*model, &stage->transform());
    copy.SetName(id);
    previewModels[id] = &copy;
  }

  // 4. The stage is drawn by the screen's model camera only, without the run's fog.
  if (stage) ScreenModel::ShowOnScreen(*stage);

  // 5. View i shows the skin of the stage's child i.
  const size_t shown = stage ? std::min(itemViews.size(), stage->childCount()) : 0;
  // The callbacks hold a reference that is checked on each call, not a bare this, so a selection
  // arriving after the scene is gone does nothing.
  engine::Ref<ShopScene> self(this);
  for (size_t i = 0; i < shown; ++i) {
    ShopItemView* view = itemViews[i].Get();
    view->Init(stage->child(i).name());
    view->OnSelect = [self](const std::string& id) {
      if (ShopScene* s = self.Get()) s->OnItemSelected(id);
    };
    if (shop && view->Id() == shop->CurrentSkin()) ShowPreview(view->Id());
  }

  // 6-9.
  if (engine::Text* t = priceText.Get()) t->SetText(std::to_string(ShopManager::UNLOCK_RANDOM_PRICE));
  RefreshUI();
  InitScroll();
  if (EventManager* bus = EventManager::Instance())
    bus->AddListener(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ShopScene::OnCoinChange));
}

void ShopScene::OnDisable() {
  // The binding must name the same object and method as the one added in OnEnable.
  if (EventManager* bus = LiveEventBus())
    bus->RemoveEvent(GameEvent::OnCoinChange, EventManager::OnEvent::Bind(this, &ShopScene::OnCoinChange));
}

// A coin change also runs the grid jump in RefreshUI, not just the gem text and the button.
void ShopScene::OnCoinChange(GameEvent, engine::Component*, const std::any&) { RefreshUI(); }

void ShopScene::InitScroll() {
  engine::RectTransform* content = Content(scroll);
  pageCount = content ? static_cast<int>(content->gameObject().childCount()) : 1;
  if (pageCount < 2) {
    // The grid is authored with two pages or more; with fewer there is nothing to snap between.
    engine::Log::Warning("ShopScene: the grid has " + std::to_string(pageCount) + " page(s); paging is off");
    pageCount = std::max(pageCount, 1);
    interval = 0;
    return;
  }
  // Five pages give 1 / 4 = 0.25, so the pages rest at 0, 0.25, 0.5, 0.75 and 1.
  interval = 1.0f / static_cast<float>(pageCount - 1);
}

void ShopScene::RefreshUI() {
  // Without the profile there is nothing to pay with: the gem text keeps its value.
  const Profile* profile = Profile::Instance();
  // A missing profile counts as 0 coins, which is below the price and so turns the unlock button
  // off.
  const int coins = profile ? profile->Coins() : 0;
  if (engine::Text* t = globalGemText.Get(); t && profile) t->SetText(std::to_string(coins));
  if (engine::Button* b = unlockButton.Get()) b->SetInteractable(coins >= ShopManager::UNLOCK_RANDOM_PRICE);

  // The content width and item positions read below depend on the layout, so it is brought up to
  // date first.
  engine::Canvas::ForceUpdateCanvases();
  engine::ScrollRect* s = scroll.Get();
  engine::RectTransform* content = Content(scroll);
  if (!s || !content) return;
  const float width = content->rect().width();
  if (width <= 0) return;
  for (const engine::Ref<ShopItemView>& ref : itemViews) {
    ShopItemView* view = ref.Get();
    if (!view || !view->IsSelected()) continue;
    const engine::Vec3 local = content->transform().InverseTransformPoint(view->transform().position());
    // Whole numbers only: the grid jumps to its first page or its last, by the skin's half.
    const float x = local.x / width;
    // With a content width of 2000, a local x of 600 gives 0.3 and rounds to 0, while 1400 gives
    // 0.7 and rounds to 1. The clamp keeps a view outside that span on one of the two ends.
    s->SetHorizontalNormalizedPosition(engine::Clamp(static_cast<float>(engine::RoundToInt(x)), 0.0f, 1.0f));
    return;
  }
}

// The equipped skin is read from ShopManager, so id should already be equipped when this is
// called. The stage changes only if some view holds the equipped skin.
void ShopScene::OnItemSelected(const std::string& id) {
  ShopManager* shop = ShopManager::Instance();
  if (!shop) return;
  const std::string& current = shop->CurrentSkin();
  for (const engine::Ref<ShopItemView>& ref : itemViews) {
    ShopItemView* view = ref.Get();
    if (!view) continue;
    view->Refresh();
    if (view->Id() == current) ShowPreview(id);
  }
}

// An id without a copy leaves every model hidden.
void ShopScene::ShowPreview(const std::string& id) {
  for (auto& [skin, model] : previewModels)
    if (engine::GameObject* g = model.Get()) g->SetActive(false);
  auto it = previewModels.find(id);
  if (it != previewModels.end())
    if (engine::GameObject* g = it->second.Get()) g->SetActive(true);
}

void ShopScene::UnlockRandom() {
  Profile* profile = Profile::Instance();
  const int price = ShopManager::UNLOCK_RANDOM_PRICE;
  // Checked again here, so the purchase does not depend on the button's state being current.
  if (!profile || profile->Coins() < price) return;
  ShopManager* shop = ShopManager::Instance();
  if (!shop) return;
  std::vector<std::string> locked;
  for (const std::string& id : playerSkins)
    if (!shop->Owned(id)) locked.push_back(id);
  if (locked.empty()) return;
  const std::string drawn = locked[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(locked.size())))];
  // A drawn skin without a view (no model) costs nothing and unlocks nothing.
  for (const engine::Ref<ShopItemView>& ref : itemViews) {
    ShopItemView* view = ref.Get();
    if (!view || view->Id() != drawn) continue;
    profile->SetCoins(profile->Coins() - price);
    view->Unlock();
  }
  RefreshUI();
  RemoteAnalytics::LogEventNoParam("Shop_Unlock_Random");
}

void ShopScene::GetCoin() {
  // Copied so that the ad's callback needs nothing from this scene, which may be closed before the
  // ad reports back. The profile is looked up again at that point for the same reason.
  const int amount = rewardCoinAmount;
  if (Ads* ads = Ads::Instance()) {
    ads->ShowRewardedAd(
        [amount](bool granted) {
          if (!granted) return;
          if (Profile* profile = Profile::Instance()) profile->SetCoins(profile->Coins() + amount);
        },
        "coin_in_shop");
  }
  RemoteAnalytics::LogEventNoParam("Shop_Get_Coin");
}

void ShopScene::Close() {
  if (SceneMaster* master = SceneMaster::Instance()) {
    master->ReloadScene(SceneID::Gameplay);
    master->CloseScene(SceneID::Shop);
  }
}

int ShopScene::CurrentPage() const {
  const engine::ScrollRect* s = scroll.Get();
  if (!s || pageCount < 2) return 0;
  // With three pages, a position of 0.7 gives 0.7 * 2 = 1.4, which is page 1.
  return engine::RoundToInt(s->horizontalNormalizedPosition() * static_cast<float>(pageCount - 1));
}

void ShopScene::ShowPage(int page) {
  engine::ScrollRect* s = scroll.Get();
  if (!s || pageCount < 2) return;
  // Leftover scroll speed would otherwise carry the grid away from the page set next.
  s->StopMovement();
  s->SetHorizontalNormalizedPosition(static_cast<float>(std::clamp(page, 0, pageCount - 1)) * interval);
}

void ShopScene::Update() { Snap(); }

// The pageCount test also protects the division by interval, which is 0 when paging is off.
void ShopScene::Snap() {
  engine::ScrollRect* s = scroll.Get();
  if (!s || pageCount < 2) return;
  if (engine::Input::GetMouseButton(0)) return;
  if (glm::length(s->velocity()) > snapVelocity) return;
  if (engine::Input::GetMouseButtonUp(0)) s->StopMovement();

  const float p = s->horizontalNormalizedPosition();
  const float target = static_cast<float>(engine::RoundToInt(p / interval)) * interval;
  // With snapForce 50, a frame of 0.016 s covers 0.8 of the distance: on three pages, 0.7 heads
  // for 0.5 and lands on 0.54. Frames of 0.02 s or longer arrive in one step, and the clamp
  // prevents overshooting.
  const float step = engine::Clamp(snapForce * engine::Time::deltaTime(), 0.0f, 1.0f);
  s->SetHorizontalNormalizedPosition(p + (target - p) * step);

  const int page = CurrentPage();
  for (size_t i = 0; i < dots.size(); ++i) Show(dots[i], static_cast<int>(i) == page);
  const float position = s->horizontalNormalizedPosition();
  // With three pages the edge is about 0.33: page 0 shows only the next arrow, page 1 at 0.5 shows
  // both, and page 2 only the previous one.
  const float edge = 1.0f / static_cast<float>(pageCount);
  if (!navs.empty()) Show(navs[0], position > edge);
  if (navs.size() > 1) Show(navs[1], position < 1.0f - edge);
}

// The view list, skin ids, model copies, pageCount and interval are left out because OnEnable and
// InitScroll fill them at run time.
void ShopScene::Reflect(engine::Reflector& r) {
  Scene::Reflect(r);
  Field(r, "rewardCoinAmount", rewardCoinAmount);
  Field(r, "unlockButton", unlockButton);
  Field(r, "priceText", priceText);
  Field(r, "globalGemText", globalGemText);
  Field(r, "previewTransform", previewTransform);
  Field(r, "scroll", scroll);
  Field(r, "dots", dots);
  Field(r, "navs", navs);
  Field(r, "snapVelocity", snapVelocity);
  Field(r, "snapForce", snapForce);
}
