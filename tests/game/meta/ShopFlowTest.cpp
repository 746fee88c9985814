/*
 * Plays the shop in a running game: it is opened with a tap on the home screen's button, then
 * tapped, scrolled and closed, while views, preview models, balance and counted remote events are
 * compared. A fixture built per test does the opening and leaves its scene pointer null when a
 * step fails, so the tests using it assert that pointer first. The profile and ShopManager are the
 * state behind the scene, and the checks read them next to what the scene shows. The last case
 * opens the shop by hand because ShopManager has to be shut down between finding the button and
 * tapping it.
 */
#include <gtest/gtest.h>

#include <string>

#include "MetaFlow.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "game/frame/GameConstanst.h"
#include "game/meta/ShopButton.h"
#include "game/meta/ShopManager.h"
#include "game/meta/ShopScene.h"
#include "game/tools/ScreenPilot.h"

using metatest::MetaGame;

namespace {

// The button under root whose authored click calls component.method, or nullptr.
engine::Button* ButtonCalling(engine::GameObject& root, const char* component, const char* method) {
  // Both names have to match, because one component such as ShopScene is called by several
  // buttons. The first match in traversal order is returned.
  for (engine::Button* b : root.GetComponentsInChildren<engine::Button>(true))
    for (const engine::PersistentCall& call : b->onClick.calls())
      if (call.component == component && call.method == method) return b;
  return nullptr;
}

// The shop of a fresh game opened through the home screen's shop button, with `coins` gems.
struct ShopGame : MetaGame {
  // Stays null if any step of the opening fails. View, Model and ExpectWorn dereference it without
  // a check, so a test has to assert it first.
  ShopScene* shop = nullptr;

  // The balance is set before the shop is opened, so the scene starts out with it.
  explicit ShopGame(int coins, uint64_t seed = 1) : MetaGame(seed) {
    profile().SetCoins(coins);
    // gtest's fatal assertions cannot be used in a constructor, so a failed step returns early and
    // the test sees it as a null shop.
    if (!PassStartUpOverlay()) return;
    ShopButton* button = WaitFor<ShopButton>();
    if (!button || !Tap(button)) return;
    shop = WaitFor<ShopScene>();
    // The loading overlay's shield lies over the shop for a moment.
    if (shop) WaitUntil([&] { return Reachable(shop->unlockButton.Get()); }, 3);
  }

  // A null component, or one without a RectTransform, counts as unreachable, so this can be polled
  // while the scene is still settling.
  bool Reachable(const engine::Component* c) {
    const auto* rect = c ? c->GetComponent<engine::RectTransform>() : nullptr;
    return rect && ScreenPilot::Reachable(world, *rect);
  }
  ShopItemView* View(const std::string& id) {
    // Null entries are skipped, and an unknown id gives nullptr.
    for (const engine::Ref<ShopItemView>& v : shop->itemViews)
      if (v && v->Id() == id) return v.Get();
    return nullptr;
  }
  engine::GameObject* Model(const std::string& id) {
    // Looks up with find, since operator[] would insert an empty entry for an unknown id and
    // change the scene's map.
    auto it = shop->previewModels.find(id);
    return it == shop->previewModels.end() ? nullptr : it->second.Get();
  }
  // Exactly id's view carries the equipped mark and exactly id's model stands on the stage.
  void ExpectWorn(const std::string& id) {
    // Compares three places that have to agree: the manager's current skin, the marks on the views
    // and the models on the stage. The loop visits the other skins too, which catches a mark or
    // model left on from the skin worn before. Each view needs a model here, since Model's result
    // is dereferenced.
    EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), id);
    for (const engine::Ref<ShopItemView>& v : shop->itemViews) {
      SCOPED_TRACE(v->Id());
      EXPECT_EQ(v->selectedObject->activeSelf(), v->Id() == id);
      EXPECT_EQ(Model(v->Id())->activeSelf(), v->Id() == id);
    }
  }
  // A missing object counts as hidden, just like an inactive one.
  bool Shown(const engine::Ref<engine::GameObject>& g) { return g && g->activeSelf(); }
};

}  // namespace

TEST(ShopFlow, ItOpensFromTheShopButtonWithAViewAndAModelPerSkinOverThreePages) {
  ShopGame g(0);
  ASSERT_NE(g.shop, nullptr);
  EXPECT_EQ(g.remote().Count("ShopButton"), 1);
  const std::vector<std::string>& skins = ShopManager::Instance()->Data()->skinList;
  // Fatal, because the loop below uses the catalogue index to reach into itemViews.
  ASSERT_EQ(g.shop->itemViews.size(), skins.size());
  for (size_t i = 0; i < skins.size(); ++i) {
    SCOPED_TRACE(skins[i]);
    EXPECT_EQ(g.shop->itemViews[i]->Id(), skins[i]) << "view i shows catalogue skin i";
    ASSERT_NE(g.Model(skins[i]), nullptr);
    EXPECT_EQ(g.Model(skins[i])->layer(), GameConstanst::UILayer);
    EXPECT_EQ(g.shop->itemViews[i]->icon->sprite(), ShopManager::Instance()->GetSkinPreview(skins[i]));
    // The manager's answer decides which of the two overlays is expected: one of them is on and
    // the other off.
    const bool owned = ShopManager::Instance()->Owned(skins[i]);
    EXPECT_EQ(g.shop->itemViews[i]->ownedObject->activeSelf(), owned);
    EXPECT_EQ(g.shop->itemViews[i]->lockedObject->activeSelf(), !owned);
  }
  EXPECT_EQ(MetaGame::TextOf(g.shop->priceText), "1500");
  EXPECT_EQ(g.shop->pageCount, 3);
  // The scroll position runs from 0 to 1, so three pages lie at 0, 0.5 and 1, and the step between
  // them is 1 / (3 - 1) = 0.5.
  EXPECT_FLOAT_EQ(g.shop->interval, 0.5f);
  g.ExpectWorn("SantaGold");
  EXPECT_NEAR(g.shop->scroll->horizontalNormalizedPosition(), 0.0f, 1e-6f) << "the worn skin lies on the first page";
}

TEST(ShopFlow, ExactlyThePriceBuysARandomSkinThatIsThenOwnedWornSelectedAndShown) {
  // One gem below the price of 1500, so the two sides of the limit are tested one gem apart.
  ShopGame g(1499);
  ASSERT_NE(g.shop, nullptr);
  engine::Button* unlock = g.shop->unlockButton.Get();
  EXPECT_FALSE(unlock->IsInteractable());
  // The tap may or may not land on the disabled button. The check fails only if it lands and the
  // balance has changed as well.
  EXPECT_FALSE(g.Tap(unlock) && g.profile().Coins() != 1499);
  EXPECT_EQ(MetaGame::TextOf(g.shop->globalGemText), "1499");
  // No frame runs between this change and the checks, so the button and the text have to follow
  // the balance at once. 1500 is exactly the price, which makes the limit inclusive.
  g.profile().SetCoins(1500);
  EXPECT_TRUE(unlock->IsInteractable()) << "the balance is followed while the shop shows";
  EXPECT_EQ(MetaGame::TextOf(g.shop->globalGemText), "1500");

  ASSERT_TRUE(g.Tap(unlock));
  EXPECT_EQ(g.profile().Coins(), 0);
  EXPECT_EQ(MetaGame::TextOf(g.shop->globalGemText), "0");
  EXPECT_FALSE(unlock->IsInteractable());
  // The draw is random, so the bought id is read back from the manager. It cannot be SantaGold,
  // which was owned before the purchase.
  const std::string bought = ShopManager::Instance()->CurrentSkin();
  EXPECT_NE(bought, "SantaGold");
  EXPECT_TRUE(ShopManager::Instance()->Owned(bought));
  EXPECT_TRUE(g.View(bought)->ownedObject->activeSelf());
  EXPECT_FALSE(g.View(bought)->lockedObject->activeSelf());
  g.ExpectWorn(bought);
  EXPECT_EQ(g.remote().Count("Shop_Unlock_Random"), 1);
}

TEST(ShopFlow, ALockedViewDoesNothingAnOwnedOneIsWornWithTheMarkAndThePreview) {
  ShopGame g(0);
  ASSERT_NE(g.shop, nullptr);
  ASSERT_FALSE(ShopManager::Instance()->Owned("Mint"));
  // The tap itself has to succeed: the locked view receives the click, and the worn skin stays as
  // it was.
  ASSERT_TRUE(g.Tap(g.View("Mint")));
  g.ExpectWorn("SantaGold");
  ASSERT_TRUE(ShopManager::Instance()->Owned("Default"));
  ASSERT_TRUE(g.Tap(g.View("Default")));
  g.ExpectWorn("Default");
  // Going back to the first skin shows that mark and model move in both directions.
  ASSERT_TRUE(g.Tap(g.View("SantaGold")));
  g.ExpectWorn("SantaGold");
}

TEST(ShopFlow, ReleasedSlowlyBetweenPagesTheGridSnapsToTheNearestPageWithItsDotAndBothArrows) {
  ShopGame g(0);
  ASSERT_NE(g.shop, nullptr);
  engine::ScrollRect& scroll = *g.shop->scroll;
  // Fatal, because the checks index dots 0 to 2.
  ASSERT_EQ(g.shop->dots.size(), 3u);
  g.backend.RunFrames(10);
  EXPECT_TRUE(g.Shown(g.shop->dots[0]));
  EXPECT_FALSE(g.Shown(g.shop->navs[0])) << "on the first page only the arrow to the next one";
  EXPECT_TRUE(g.Shown(g.shop->navs[1]));

  // 0.3 lies 0.3 away from page 0 and 0.2 away from page 1 at 0.5, so page 1 is the nearest.
  scroll.SetHorizontalNormalizedPosition(0.3f);
  // Without this, leftover speed could hold the snapping back, as the fling test shows.
  scroll.StopMovement();
  g.backend.RunFrame();
  const float after = scroll.horizontalNormalizedPosition();
  EXPECT_GT(after, 0.3f) << "eased toward 0.5";
  EXPECT_LT(after, 0.5f) << "not jumped there";
  g.backend.RunSeconds(2);
  // Easing only approaches its target, hence the tolerance.
  EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 0.5f, 1e-3f);
  EXPECT_EQ(g.shop->CurrentPage(), 1);
  EXPECT_FALSE(g.Shown(g.shop->dots[0]));
  EXPECT_TRUE(g.Shown(g.shop->dots[1]));
  EXPECT_FALSE(g.Shown(g.shop->dots[2]));
  EXPECT_TRUE(g.Shown(g.shop->navs[0]));
  EXPECT_TRUE(g.Shown(g.shop->navs[1]));
}

TEST(ShopFlow, AFastFlingIsNotSnappedUntilItSlowsDown) {
  ShopGame g(0);
  ASSERT_NE(g.shop, nullptr);
  engine::ScrollRect& scroll = *g.shop->scroll;
  scroll.SetHorizontalNormalizedPosition(0.3f);
  // One unit above the limit. The sign is negative, so it is the size of the speed that has to be
  // compared.
  scroll.SetVelocity({-(g.shop->snapVelocity + 1), 0});
  // Update is called directly instead of running a frame, so the shop's own step is the only thing
  // that can move the position.
  g.shop->Update();
  EXPECT_FLOAT_EQ(scroll.horizontalNormalizedPosition(), 0.3f);
  scroll.SetVelocity({-g.shop->snapVelocity, 0});
  g.shop->Update();
  EXPECT_GT(scroll.horizontalNormalizedPosition(), 0.3f) << "at snapVelocity snapping starts";
}

TEST(ShopFlow, ClosingReloadsTheGameplayScreenForTheNextRun) {
  ShopGame g(0);
  ASSERT_NE(g.shop, nullptr);
  // Wears something other than the start skin, so the last check can tell a kept choice from a
  // reset one.
  ASSERT_TRUE(g.Tap(g.View("Default")));
  const engine::Ref<Gameplay> before(Gameplay::Instance());
  ASSERT_TRUE(g.Tap(ButtonCalling(g.shop->gameObject(), "ShopScene", "Close")));
  // Gameplay::Instance() alone would already be satisfied by the old screen. The emptied reference
  // proves that the old one was destroyed and the instance is new.
  ASSERT_TRUE(g.WaitUntil([&] { return !g.Loaded("Shop") && !before.Get() && Gameplay::Instance(); }, 2));
  EXPECT_TRUE(g.Loaded("Gameplay"));
  EXPECT_NE(g.WaitFor<StartControl>(), nullptr) << "the next run waits on the home screen";
  EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), "Default");
}

TEST(ShopFlow, WithEverySkinOwnedTheUnlockTakesNothingAndReportsNothing) {
  // Enough for two purchases at 1500, so a lack of gems cannot be why nothing is bought.
  ShopGame g(3000);
  ASSERT_NE(g.shop, nullptr);
  ShopManager* shop = ShopManager::Instance();
  for (const std::string& id : shop->Data()->skinList) shop->Unlock(id, true);
  // Each Unlock with true also wears the skin, so the loop ends on the last catalogue entry and
  // the start skin has to be put back.
  shop->SetCurrentSkin("SantaGold");
  ASSERT_TRUE(g.Tap(g.shop->unlockButton.Get()));
  EXPECT_EQ(g.profile().Coins(), 3000);
  EXPECT_EQ(shop->CurrentSkin(), "SantaGold");
  EXPECT_EQ(g.remote().Count("Shop_Unlock_Random"), 0);
}

TEST(ShopFlow, TheRewardedGemsComeOnlyWithAWatchedAd) {
  ShopGame g(100);
  ASSERT_NE(g.shop, nullptr);
  engine::Button* getCoin = ButtonCalling(g.shop->gameObject(), "ShopScene", "GetCoin");
  ASSERT_NE(getCoin, nullptr);
  g.NoRewardedAds();
  ASSERT_TRUE(g.Tap(getCoin));
  // Leaves time for a late reward to arrive before its absence is checked.
  g.backend.RunSeconds(1.5);
  EXPECT_EQ(g.profile().Coins(), 100) << "no ad, no gems";
  // The event counts taps and not rewards: it reaches 2 below although only the second tap pays.
  EXPECT_EQ(g.remote().Count("Shop_Get_Coin"), 1);

  g.ads().behaviour.loadsSucceed = true;
  g.ads().SetReady(engine::AdKind::Rewarded, g.RewardedUnit(), true);
  ASSERT_TRUE(g.Tap(getCoin));
  g.WaitUntil([&] { return g.profile().Coins() != 100; }, 2);
  // 100 gems plus a reward of 500.
  EXPECT_EQ(g.profile().Coins(), 600);
  EXPECT_EQ(g.remote().Count("Shop_Get_Coin"), 2);
}

TEST(ShopButton, TheBadgeShowsExactlyWhenANewSkinWaitsToBeWorn) {
  for (const bool waiting : {false, true}) {
    SCOPED_TRACE(waiting);
    MetaGame g;
    // Claim marks Mint as new without making it owned, which is enough for the badge.
    if (waiting) ShopManager::Instance()->Claim("Mint");
    ShopButton* button = g.WaitFor<ShopButton>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->noticeAnimation->activeSelf(), waiting);
  }
}

TEST(ShopFlow, TheArrowsTurnThePagesAndEachHidesAtItsEnd) {
  ShopGame g(0);
  ASSERT_NE(g.shop, nullptr);
  g.backend.RunFrames(2);
  // Starting on page 0, two taps on the forward arrow reach pages 1 and 2, the last of three.
  for (const int page : {1, 2}) {
    ASSERT_TRUE(g.Tap(g.shop->navs[1].Get())) << "to page " << page;
    g.backend.RunFrames(2);
    EXPECT_EQ(g.shop->CurrentPage(), page);
    EXPECT_TRUE(g.Shown(g.shop->dots[static_cast<size_t>(page)]));
  }
  EXPECT_FALSE(g.Shown(g.shop->navs[1])) << "no page after the last";
  ASSERT_TRUE(g.Tap(g.shop->navs[0].Get()));
  g.backend.RunFrames(2);
  EXPECT_EQ(g.shop->CurrentPage(), 1);
}

TEST(ShopFlow, WithTheShopManagerGoneTheShopOpensWithoutSkinsSellsNothingAndClosesToTheHomeScreen) {
  MetaGame g;
  g.profile().SetCoins(5000);
  ASSERT_TRUE(g.PassStartUpOverlay());
  // The button is found while the manager still exists. Only the tap and what follows happen
  // without it.
  ShopButton* button = g.WaitFor<ShopButton>();
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(g.ShutDown<ShopManager>());

  // Capturing starts after the shutdown, so the warnings counted at the end come from the opened
  // shop and its closing.
  engine::LogCapture cap;
  ASSERT_TRUE(g.Tap(button));
  ShopScene* shop = g.WaitFor<ShopScene>();
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->previewModels.empty());
  EXPECT_EQ(MetaGame::TextOf(shop->globalGemText), "5000");
  engine::Button* unlock = shop->unlockButton.Get();
  // With 5000 gems the button stays enabled even without a catalogue. The tap is retried until it
  // lands, because the shop may still be covered at first.
  ASSERT_TRUE(g.WaitUntil([&] { return unlock->IsInteractable() && g.Tap(unlock); }, 3));
  EXPECT_EQ(g.profile().Coins(), 5000) << "nothing to buy, nothing paid";
  EXPECT_EQ(g.remote().Count("Shop_Unlock_Random"), 0);

  ASSERT_TRUE(g.Tap(ButtonCalling(shop->gameObject(), "ShopScene", "Close")));
  EXPECT_TRUE(g.WaitUntil([&] { return !g.Loaded("Shop"); }, 3));
  EXPECT_NE(g.WaitFor<StartControl>(3), nullptr);
  // At least one warning proves that the shop really asked for the destroyed manager and had to
  // cope with null.
  EXPECT_GT(
      cap.Count(engine::LogLevel::Warning, "[Singleton] Instance 'ShopManager' already destroyed. Returning null."), 0);
}
