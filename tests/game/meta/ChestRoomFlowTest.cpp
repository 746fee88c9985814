/*
 * Plays the chest room from start to finish in a simulated game: each test builds a MetaGame,
 * brings the player to the room, taps chests and buttons, then compares the profile's keys and
 * coins with what the room shows. Opening a chest costs a key, and running out brings up the
 * buttons for leaving or for watching an ad. The tests that depend on the best prize overwrite
 * bestPrizeIndex once the room is reached, so the turn on which it comes up is fixed and not left
 * to chance.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MetaFlow.h"
#include "engine/ui/Image.h"
#include "game/frame/LoadingPanel.h"
#include "game/meta/ShopData.h"
#include "game/meta/ShopManager.h"

using metatest::MetaGame;

namespace {

// A null component counts as hidden, and so does an active object under an inactive parent.
bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }

// Taps the closed chest of view i; true when the tap reached it.
bool OpenChest(MetaGame& g, ChestRoom& room, size_t i) { return g.Tap(room.chests[i]->chest()); }

// Watches the rewarded ad for three more keys (the button takes one tap a second).
void GetThreeKeys(MetaGame& g, ChestRoom& room) {
  // Waiting first lets the second after an earlier tap run out, which matters where one visit
  // refills the keys twice.
  g.backend.RunSeconds(1);
  // A failed ASSERT leaves only this helper and the calling test goes on, so callers still check
  // the keys or the coins afterwards.
  ASSERT_TRUE(g.Tap(room.get3KeyButton.Get()));
  g.backend.RunFrames(3);
}

// Call this before ReachChestRoom: the room already has its prize when it is handed back, so skins
// unlocked later would not change it.
void OwnEverySkin() {
  ShopManager* shop = ShopManager::Instance();
  for (const std::string& id : shop->Data()->skinList) shop->Unlock(id, false);
}

}  // namespace

TEST(ChestRoomFlow, ThreeKeysLeadToTheRoomWhichStartsWithThreeKeysWhateverWasHeld) {
  // Two amounts tell setting from adding: with 5 held, a room that added its keys would show 8,
  // while both cases must show 3.
  for (const int held : {3, 5}) {
    SCOPED_TRACE(std::to_string(held) + " keys");
    MetaGame g;
    ChestRoom* room = g.ReachChestRoom(held);
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(g.profile().KeyAmount(), 3);
    EXPECT_EQ(room->chests.size(), 9u);
    EXPECT_EQ(room->openCount, 0);
    // The index counts openings from zero, so its lowest value, 4, means the fifth chest opened.
    // The first three keys can therefore not win the best prize.
    EXPECT_GE(room->bestPrizeIndex, 4);
    EXPECT_LT(room->bestPrizeIndex, 10);
    // The key icons keep their authored look until the first chest is opened.
    for (const auto& key : room->keys) EXPECT_EQ(key->color(), engine::Color::White());
    EXPECT_FALSE(Shown(room->get3KeyButton.Get()));
    EXPECT_FALSE(Shown(room->closeButton.Get()));
    EXPECT_TRUE(Shown(room->guideText.Get()));
  }
}

TEST(ChestRoomFlow, TheButtonsFollowTheKeysAndTheOpenedChests) {
  MetaGame g;
  ChestRoom* room = g.ReachChestRoom();
  ASSERT_NE(room, nullptr);
  const int coins = g.profile().Coins();
  ASSERT_TRUE(OpenChest(g, *room, 0));
  ASSERT_TRUE(OpenChest(g, *room, 4));
  EXPECT_EQ(g.profile().KeyAmount(), 1);
  // Icons are lit from the front: with one key left, index 0 is white and index 1 is already
  // dimmed.
  EXPECT_EQ(room->keys[0]->color(), engine::Color(1, 1, 1, 1));
  EXPECT_EQ(room->keys[1]->color(), engine::Color(0, 0, 0, 0.2f));
  EXPECT_FALSE(Shown(room->get3KeyButton.Get()));
  EXPECT_FALSE(Shown(room->closeButton.Get()));
  EXPECT_TRUE(Shown(room->guideText.Get()));

  // This spends the last key, and that is what swaps the guide text for the two buttons.
  ASSERT_TRUE(OpenChest(g, *room, 8));
  EXPECT_EQ(g.profile().KeyAmount(), 0);
  EXPECT_EQ(room->openCount, 3);
  EXPECT_TRUE(Shown(room->closeButton.Get()));
  EXPECT_TRUE(Shown(room->get3KeyButton.Get()));
  EXPECT_FALSE(Shown(room->guideText.Get()));
  for (const auto& key : room->keys) EXPECT_EQ(key->color(), engine::Color(0, 0, 0, 0.2f));
  const int afterThree = g.profile().Coins();
  // All three chests pay gems because the best prize cannot come this early; at 50 to 250 each the
  // total grows by 150 to 750.
  EXPECT_GT(afterThree, coins);

  // Without keys a closed chest only says so; an opened one no longer takes taps.
  EXPECT_TRUE(OpenChest(g, *room, 1));
  EXPECT_EQ(g.toast().messages(), std::vector<std::string>{"Need more key"});
  EXPECT_FALSE(g.Tap(room->chests[0].Get()));
  EXPECT_EQ(room->openCount, 3);
  EXPECT_EQ(g.profile().Coins(), afterThree);
  EXPECT_TRUE(room->chests[1]->chest()->activeInHierarchy());
}

TEST(ChestRoomFlow, TheBestPrizeSkinIsFoundAtItsTurnAndIsOwnedAndWorn) {
  MetaGame g;
  ChestRoom* room = g.ReachChestRoom();
  ASSERT_NE(room, nullptr);
  // A new game must still have a skin to win, otherwise the prize would be gems and the checks
  // below would not apply.
  ASSERT_FALSE(room->rewardSkin.empty());
  ASSERT_NE(room->itemPreview.Get(), nullptr);
  EXPECT_EQ(room->itemPreview->parent(), room->bestPrizeWraper.Get());
  EXPECT_FALSE(room->gemsModel->activeSelf());
  EXPECT_TRUE(room->bestPrize.IsItem());
  // Pins the win to the fifth opening, which takes one refill of keys to reach.
  room->bestPrizeIndex = 4;
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(OpenChest(g, *room, i));
  GetThreeKeys(g, *room);
  EXPECT_EQ(g.profile().KeyAmount(), 3);
  EXPECT_EQ(room->keys[2]->color(), engine::Color(1, 1, 1, 1));
  EXPECT_FALSE(Shown(room->get3KeyButton.Get()));
  // Fourth opening: three chests were open before it, which is not yet 4, so it pays an ordinary
  // prize.
  ASSERT_TRUE(OpenChest(g, *room, 3));
  EXPECT_FALSE(room->chests[3]->special()->activeSelf());
  EXPECT_FALSE(ShopManager::Instance()->Owned(room->rewardSkin));

  // Fifth opening, made on chest 5 while chest 4 stays closed, which shows that the win follows
  // the number of openings and not the chest's place.
  ASSERT_TRUE(OpenChest(g, *room, 5));
  ChestItemView& winner = *room->chests[5];
  EXPECT_TRUE(winner.special()->activeSelf());
  EXPECT_TRUE(winner.itemGroup()->activeSelf());
  EXPECT_FALSE(winner.gemGroup()->activeSelf());
  EXPECT_FALSE(winner.chest()->activeSelf());
  EXPECT_EQ(room->itemPreviewMini->parent(), winner.model());
  EXPECT_EQ(room->itemPreviewMini->transform().localScale(), engine::Vec3(1.0f));
  EXPECT_TRUE(ShopManager::Instance()->Owned(room->rewardSkin));
  EXPECT_EQ(ShopManager::Instance()->CurrentSkin(), room->rewardSkin);
}

TEST(ChestRoomFlow, EveryOtherChestPaysFiftyToTwoHundredFiftyGemsInStepsOfFifty) {
  // Collects the amounts over all seeds, since the nine draws of a single visit need not include
  // all five values.
  std::set<int> paid;
  for (uint64_t seed : {1u, 2u, 3u}) {
    MetaGame g(seed);
    ChestRoom* room = g.ReachChestRoom();
    ASSERT_NE(room, nullptr);
    room->bestPrizeIndex = 99;  // no best prize this visit
    for (size_t i = 0; i < 9; ++i) {
      // Three keys cover three chests, so the refill happens before the fourth and the seventh
      // opening.
      if (g.profile().KeyAmount() == 0) GetThreeKeys(g, *room);
      const int before = g.profile().Coins();
      ASSERT_TRUE(OpenChest(g, *room, i));
      const int gain = g.profile().Coins() - before;
      EXPECT_EQ(gain % 50, 0) << gain;
      EXPECT_GE(gain, 50);
      EXPECT_LE(gain, 250);
      EXPECT_EQ(MetaGame::TextOf(room->gemText), std::to_string(g.profile().Coins()));
      paid.insert(gain);
    }
    EXPECT_EQ(room->openCount, 9);
    // The keys are at zero again here, yet the ad button stays away because no closed chest is
    // left to spend keys on.
    EXPECT_FALSE(Shown(room->get3KeyButton.Get())) << "every chest is open";
  }
  EXPECT_EQ(paid, (std::set<int>{50, 100, 150, 200, 250}));
}

TEST(ChestRoomFlow, WithEverySkinOwnedTheBestPrizeIsFiveHundredToAThousandGems) {
  for (uint64_t seed : {1u, 2u, 3u, 4u}) {
    MetaGame g(seed);
    OwnEverySkin();
    ChestRoom* room = g.ReachChestRoom();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->rewardSkin.empty());
    EXPECT_FALSE(room->bestPrize.IsItem());
    EXPECT_EQ(room->bestPrize.gem % 100, 0);
    EXPECT_GE(room->bestPrize.gem, 500);
    EXPECT_LE(room->bestPrize.gem, 1000);
    EXPECT_TRUE(room->gemsModel->activeSelf());
    EXPECT_EQ(room->itemPreview.Get(), nullptr);
    // Index 0 makes the very first opening win, whichever chest is tapped.
    room->bestPrizeIndex = 0;
    const int before = g.profile().Coins();
    ASSERT_TRUE(OpenChest(g, *room, 2));
    // The best prize replaces the ordinary payment: nothing from the 50 to 250 range is added on
    // top.
    EXPECT_EQ(g.profile().Coins(), before + room->bestPrize.gem);
    EXPECT_TRUE(room->chests[2]->special()->activeSelf());
    EXPECT_TRUE(room->chests[2]->gemGroup()->activeSelf());
  }
}

TEST(ChestRoomFlow, NoRewardedAdMeansNoMoreKeys) {
  MetaGame g;
  ChestRoom* room = g.ReachChestRoom();
  ASSERT_NE(room, nullptr);
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(OpenChest(g, *room, i));
  g.NoRewardedAds();
  // The tap itself must still land; only the keys fail to come, and both buttons remain for
  // another try or for leaving.
  GetThreeKeys(g, *room);
  EXPECT_EQ(g.profile().KeyAmount(), 0);
  EXPECT_TRUE(Shown(room->get3KeyButton.Get()));
  EXPECT_TRUE(Shown(room->closeButton.Get()));
}

TEST(ChestRoomFlow, ClosingShowsTheLoadingOverlayAndStartsAFreshRun) {
  MetaGame g;
  ChestRoom* room = g.ReachChestRoom();
  ASSERT_NE(room, nullptr);
  // This reference turns false once the old Gameplay is destroyed, so the check at the end proves
  // a new run was built and the old one not reused.
  const engine::Ref<Gameplay> oldRun(&g.game());
  for (size_t i = 0; i < 3; ++i) ASSERT_TRUE(OpenChest(g, *room, i));
  // Moves the interstitial time far into the past so that the interval between ads does not hold
  // back the one expected on closing.
  Ads::Instance()->SetInterstitialTime(-1000);
  const int shown = g.ads().Count("ShowInterstitial");
  ASSERT_TRUE(g.Tap(room->closeButton.Get()));
  LoadingPanel* panel = LoadingPanel::Instance();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->gameObject().activeSelf());
  EXPECT_TRUE(panel->loadingObject->activeSelf());
  EXPECT_EQ(g.ads().Count("ShowInterstitial"), shown + 1);
  ASSERT_NE(g.WaitFor<HomeScene>(2), nullptr);
  EXPECT_FALSE(g.Loaded("ChestRoom"));
  EXPECT_FALSE(oldRun);
  EXPECT_NE(Gameplay::Instance(), nullptr);
  EXPECT_EQ(g.profile().KeyAmount(), 0);
}
