/*
 * Follows the reward skin screen from the won run that fills the skin progress to the home screen
 * of the next run. ReachRewardSkin sets the progress to 5/6, wins once and leaves the result,
 * which brings the screen up. From there a test claims the skin through a rewarded ad or skips it,
 * then compares the shop and the profile with values noted beforehand. Both ways out empty the
 * progress and move on to the next skin; a failed claim changes nothing.
 */
#include <gtest/gtest.h>

#include <string>

#include "MetaFlow.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/frame/GameConstanst.h"
#include "game/meta/ShopManager.h"
#include "game/player/SkinModel.h"

using metatest::MetaGame;

namespace {

// Every object under obj is on the interface layer and every renderer ignores the fog.
void ExpectShownOnScreen(engine::GameObject& obj) {
  // Checked on the object and, by recursion, on its whole subtree, since one part left on another
  // layer would fail to show with the rest.
  EXPECT_EQ(obj.layer(), GameConstanst::UILayer) << obj.name();
  for (size_t i = 0; i < obj.childCount(); ++i) ExpectShownOnScreen(obj.child(i));
  // Objects without a renderer only need the right layer; of a renderer, the first material is
  // looked at.
  if (const auto* r = obj.GetComponent<engine::MeshRenderer>()) {
    EXPECT_FALSE(r->MaterialForSubMesh(0).fog) << obj.name();
  }
}

}  // namespace

TEST(RewardSkinFlow, TheScreenShowsTheSkinInProgressOnItsStage) {
  MetaGame g;
  // Still 77 on the screen, because ReachRewardSkin wins its run with earnings of 0.
  g.profile().SetCoins(77);
  RewardSkin* screen = g.ReachRewardSkin();
  ASSERT_NE(screen, nullptr);
  ShopManager* shop = ShopManager::Instance();
  EXPECT_EQ(screen->skinInProgress(), shop->SkinInProgress(g.profile().UnlockSkinIndex()));
  EXPECT_FALSE(screen->skinInProgress().empty());
  ASSERT_NE(screen->skinModel(), nullptr);
  EXPECT_EQ(screen->skinModel()->parent(), screen->skinWraper.Get());
  EXPECT_NE(screen->skinModel()->GetComponent<SkinModel>(), nullptr);
  ExpectShownOnScreen(*screen->skinModel());
  EXPECT_EQ(MetaGame::TextOf(screen->globalGemText), "77");
}

TEST(RewardSkinFlow, ClaimingWithAWatchedAdOwnsAndWearsTheSkinAndStartsTheNextRunOnTheNextSkin) {
  MetaGame g;
  RewardSkin* screen = g.ReachRewardSkin();
  ASSERT_NE(screen, nullptr);
  // Copied before the tap: claiming moves the profile's index on and unloads the screen that holds
  // the name.
  const std::string skin = screen->skinInProgress();
  const int index = g.profile().UnlockSkinIndex();
  ASSERT_FALSE(ShopManager::Instance()->Owned(skin));
  // Watches the finished run; it turns false when that gameplay screen is destroyed.
  const engine::Ref<Gameplay> oldRun(&g.game());
  ASSERT_TRUE(g.Tap(screen->gameObject().Find("ClaimButton")));
  ASSERT_NE(g.WaitFor<HomeScene>(2), nullptr);
  g.backend.RunFrames(1);
  EXPECT_TRUE(ShopManager::Instance()->Owned(skin));
  EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), skin);
  EXPECT_EQ(g.profile().SkinProgress(), 0.0f);
  EXPECT_EQ(g.profile().UnlockSkinIndex(), index + 1);
  EXPECT_FALSE(g.Loaded("RewardSkin"));
  EXPECT_FALSE(oldRun) << "a fresh gameplay screen";
  ASSERT_NE(Gameplay::Instance(), nullptr);
}

TEST(RewardSkinFlow, SkippingShowsAnInterstitialResetsTheProgressAndLeavesTheSkinUnowned) {
  MetaGame g;
  RewardSkin* screen = g.ReachRewardSkin();
  ASSERT_NE(screen, nullptr);
  const std::string skin = screen->skinInProgress();
  const int index = g.profile().UnlockSkinIndex();
  Ads::Instance()->SetInterstitialTime(-1000);  // past the interval since start-up
  // Counted from here, as the way to this screen may have shown interstitials of its own.
  const int shown = g.ads().Count("ShowInterstitial");
  ASSERT_TRUE(g.Tap(screen->gameObject().Find("SkipButton")));
  EXPECT_EQ(g.ads().Count("ShowInterstitial"), shown + 1);
  ASSERT_NE(g.WaitFor<HomeScene>(2), nullptr);
  EXPECT_FALSE(ShopManager::Instance()->Owned(skin));
  EXPECT_NE(ShopManager::Instance()->CurrentSkin(), skin);
  EXPECT_EQ(g.profile().SkinProgress(), 0.0f);
  // The index rises though the skin was not won, so a skipped skin is passed over rather than
  // offered again next time.
  EXPECT_EQ(g.profile().UnlockSkinIndex(), index + 1);
  EXPECT_FALSE(g.Loaded("RewardSkin"));
}

TEST(RewardSkinFlow, ARefusedOrUnavailableAdLeavesTheScreenOpenWithNothingChanged) {
  for (const bool unavailable : {false, true}) {
    SCOPED_TRACE(unavailable ? "unavailable" : "closed early");
    MetaGame g;
    RewardSkin* screen = g.ReachRewardSkin();
    ASSERT_NE(screen, nullptr);
    const std::string skin = screen->skinInProgress();
    const int index = g.profile().UnlockSkinIndex();
    // The ad is spoilt only after the screen is reached, so the run and the result before it play
    // as usual.
    if (unavailable)
      g.NoRewardedAds();
    else
      g.ads().behaviour.rewardGranted = false;
    ASSERT_TRUE(g.Tap(screen->gameObject().Find("ClaimButton")));
    g.backend.RunSeconds(2);
    EXPECT_TRUE(g.Loaded("RewardSkin"));
    EXPECT_FALSE(ShopManager::Instance()->Owned(skin));
    // The bar stays full and the index stays put, so the same skin is still on offer.
    EXPECT_EQ(g.profile().SkinProgress(), 1.0f);
    EXPECT_EQ(g.profile().UnlockSkinIndex(), index);
    // The way on stays open.
    ASSERT_TRUE(g.Tap(screen->gameObject().Find("SkipButton")));
    EXPECT_NE(g.WaitFor<HomeScene>(2), nullptr);
  }
}
