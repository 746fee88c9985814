/*
 * Plays runs to a win or a loss and checks what the result screen shows, what it banks and which
 * screen follows. MetaGame does the playing: StartRun, then WinRun or LoseRun with fixed earnings,
 * then taps on the buttons of the win or lose layout. The profile is shared by the run, the result
 * screen and the test, so a test sets coins, keys or skin progress before the step that reads
 * them. Leaving a win goes through a closing step that may open the reward skin screen or the
 * chest room; replay passes it by. The win layout's plain gem buttons can be tapped only after
 * WaitForPopIns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "MetaFlow.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "game/meta/CollectAnimation.h"
#include "game/meta/ShopData.h"
#include "game/meta/ShopManager.h"

using metatest::MetaGame;

namespace {

// Needs a living MetaGame, since the shop manager is used without a null check.
void OwnEverySkin() {
  ShopManager* shop = ShopManager::Instance();
  for (const std::string& id : shop->Data()->skinList) shop->Unlock(id, false);
}

// A missing button counts as not interactable.
bool Interactable(const engine::Ref<engine::Button>& b) { return b && b->IsInteractable(); }

// Looks only inside the lose layout. A null result is harmless to MetaGame::Tap, which answers
// false and so fails the calling assertion.
engine::GameObject* LoseButton(ResultScene& r, const char* name) { return r.loseGroup->Find(name); }

}  // namespace

// A result adds a sixth whether won or lost: 1/6 shows as 17%, 5/6 as 83%, and the sixth shows the
// text instead of 100%.
TEST(ResultFlow, SixResultsInARowFillTheProgressToExactlyOneAndEndOnNewSkinThenLeavingOpensTheRewardSkinScreen) {
  // Made before the game, so errors logged during start-up count too.
  engine::LogCapture log;
  MetaGame g;
  const std::vector<std::string> shown = {"17%", "33%", "50%", "67%", "83%", "NEW SKIN"};
  for (int run = 0; run < 6; ++run) {
    ASSERT_TRUE(g.StartRun()) << "run " << run;
    const bool last = run == 5;
    // The last run is won because the way to the reward skin screen starts at a button of the win
    // layout.
    ResultScene* result = last ? g.WinRun(10) : g.LoseRun(10);
    ASSERT_NE(result, nullptr) << "run " << run;
    g.backend.RunSeconds(1.6);
    EXPECT_EQ(metatest::MetaGame::TextOf(result->percentText), shown[run]) << "run " << run;
    EXPECT_FLOAT_EQ(result->fillSkin->fillAmount(), std::min(1.0f, (run + 1) / 6.0f));
    if (!last) {
      ASSERT_TRUE(g.Tap(LoseButton(*result, "ReplayButton")));
      // StartRun looks for the home screen at once, so the reload gets two frames to happen first.
      g.backend.RunFrames(2);
    }
  }
  // Compared exactly: six float sixths added up must not stop just short of 1, or the bar would
  // not count as full.
  EXPECT_EQ(g.profile().SkinProgress(), 1.0f);
  ResultScene* result = g.Find<ResultScene>();
  g.WaitForPopIns();
  ASSERT_TRUE(g.Tap(result->gemButton.Get()));
  ASSERT_NE(g.WaitFor<RewardSkin>(2), nullptr);
  EXPECT_FALSE(g.Loaded("Result"));
  EXPECT_TRUE(g.Loaded("Gameplay") || g.Loaded("Main"));
  for (const engine::LogLine& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

TEST(ResultFlow, WithEverySkinOwnedAFullBarEndsOnComingSoonAndLeavingNeverOpensTheRewardSkinScreen) {
  struct Case {
    int keys;
    const char* next;
  };
  // Two keys are one short of the chest room, so the next run follows; three open it.
  for (const Case c : {Case{2, "Gameplay"}, Case{3, "ChestRoom"}}) {
    MetaGame g;
    OwnEverySkin();
    // One more result fills the bar, 5/6 + 1/6, with no skin left to give.
    g.profile().SetSkinProgress(5.0f / 6.0f);
    ASSERT_TRUE(g.StartRun());
    g.profile().SetKeyAmount(c.keys);
    Gameplay* run = &g.game();
    ResultScene* result = g.WinRun(4);
    ASSERT_NE(result, nullptr);
    g.WaitForPopIns();
    EXPECT_EQ(MetaGame::TextOf(result->percentText), "COMING SOON");
    EXPECT_EQ(g.profile().SkinProgress(), 1.0f);
    ASSERT_TRUE(g.Tap(result->gemButton.Get()));
    // The Ref turns false once its object is destroyed, which tells a reloaded gameplay screen
    // from one that still lies underneath.
    const engine::Ref<Gameplay> oldRun(run);
    ASSERT_TRUE(g.WaitUntil([&] { return !g.Loaded("Result"); }, 2)) << c.keys << " keys";
    g.backend.RunFrames(2);
    EXPECT_FALSE(g.Loaded("RewardSkin"));
    if (std::string(c.next) == "ChestRoom") {
      EXPECT_TRUE(g.Loaded("ChestRoom"));
      EXPECT_TRUE(oldRun) << "the chest room lies over the finished run";
    } else {
      EXPECT_FALSE(oldRun) << "the gameplay screen was reloaded for the next run";
      EXPECT_NE(g.WaitFor<HomeScene>(), nullptr);
    }
    // The next result keeps the full bar and still ends on the same text.
    EXPECT_EQ(g.profile().SkinProgress(), 1.0f);
  }
}

// The reward is 7 x 5 = 35, on top of 100 coins. The icons report their progress in ninths, so the
// fourth reports 3/9 and the label shows 100 + 35 x 3/9 = 111.67, rounded up to 112.
TEST(ResultFlow, AnAdMultipliedRewardOfSevenBanksExactly35GemsOnceAndTheFourthIconShowsTheOldTotalPlus12) {
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  ResultScene* result = g.WinRun(7);
  ASSERT_NE(result, nullptr);
  // Set once the result is up, so nothing the landing did to the coins can shift the round
  // starting number.
  g.profile().SetCoins(100);
  ASSERT_TRUE(result->winGroup->activeInHierarchy());
  std::vector<std::pair<float, std::string>> arrivals;
  // Added before the tap, or the first arrivals would be missed.
  result->collectAnimation->stepEvent.AddFloatListener(
      [&](float p) { arrivals.emplace_back(p, MetaGame::TextOf(result->globalGemText)); });
  ASSERT_TRUE(g.Tap(result->xGemButton.Get()));
  EXPECT_TRUE(g.remote().Has("Win_AdButton_1"));

  int coinsChanges = 0;
  bool banked = false;
  g.WaitUntil(
      [&] {
        if (!banked && g.profile().Coins() != 100) {
          banked = true;
          ++coinsChanges;
        }
        return !g.Loaded("Result");
      },
      6);
  ASSERT_TRUE(banked);
  EXPECT_EQ(g.profile().Coins(), 135) << "7 x 5, not 7 x 6";
  EXPECT_EQ(coinsChanges, 1);
  ASSERT_GE(arrivals.size(), 4u);
  EXPECT_FLOAT_EQ(arrivals[3].first, 3.0f / 9.0f);
  EXPECT_EQ(arrivals[3].second, "112") << "ceiling of 100 + 11.67";
  EXPECT_EQ(arrivals[0].second, "100");
  // Time for a late second payment, which would make it 170.
  g.backend.RunSeconds(2);
  EXPECT_EQ(g.profile().Coins(), 135) << "banked once";
  EXPECT_EQ(g.remote().Count("CloseResultPanel"), 1);
}

// Four cases: an ad closed without its reward and an ad that can't be had, each on the win
// layout's multiply button and the lose layout's skip button.
TEST(ResultFlow, ARefusedOrUnavailableRewardedAdChangesNothing) {
  enum class Ad { ClosedEarly, Unavailable };
  enum class Layout { Win, Lose };
  for (const Ad ad : {Ad::ClosedEarly, Ad::Unavailable}) {
    for (const Layout layout : {Layout::Win, Layout::Lose}) {
      SCOPED_TRACE(std::string(ad == Ad::ClosedEarly ? "closed early, " : "unavailable, ") +
                   (layout == Layout::Win ? "multiply" : "skip"));
      MetaGame g;
      ASSERT_TRUE(g.StartRun());
      ResultScene* result = layout == Layout::Win ? g.WinRun(20) : g.LoseRun(20);
      ASSERT_NE(result, nullptr);
      // Read with the result already showing, so changes made by the run's end itself do not
      // count.
      const int coins = g.profile().Coins();
      const int level = g.profile().Level();
      if (ad == Ad::ClosedEarly)
        g.ads().behaviour.rewardGranted = false;
      else
        g.NoRewardedAds();
      const engine::GameObject* button =
          layout == Layout::Win ? &result->xGemButton->gameObject() : LoseButton(*result, "SkipButton");
      ASSERT_TRUE(g.Tap(button));
      g.backend.RunSeconds(3);
      EXPECT_EQ(g.profile().Coins(), coins);
      EXPECT_EQ(g.profile().Level(), level);
      EXPECT_TRUE(g.Loaded("Result"));
      EXPECT_FALSE(result->leaving());
      // The buttons must take taps again, or the player would be stuck on the screen.
      if (layout == Layout::Win) {
        EXPECT_TRUE(Interactable(result->xGemButton));
        EXPECT_TRUE(Interactable(result->gemButton));
        EXPECT_TRUE(Interactable(result->gemButton2));
      }
      // Only the missing ad is explained with a toast; a player who closed the ad gets none.
      EXPECT_EQ(g.toast().messages().size(), ad == Ad::Unavailable ? 1u : 0u);
    }
  }
}

// The skip raises level 2 to 3, and the 40 earned gems are dropped: the coins stay at 50. Unlike
// replay, it does log CloseResultPanel.
TEST(ResultFlow, SkippingAfterALossRaisesTheLevelAndBanksNothing) {
  MetaGame g;
  g.profile().SetLevel(2);
  ASSERT_TRUE(g.StartRun());
  g.profile().SetCoins(50);
  ResultScene* result = g.LoseRun(40);
  ASSERT_NE(result, nullptr);
  EXPECT_FALSE(result->winGroup->activeInHierarchy());
  EXPECT_TRUE(result->loseGroup->activeInHierarchy());
  EXPECT_TRUE(g.remote().Has("Lose_Level_2"));
  ASSERT_TRUE(g.Tap(LoseButton(*result, "SkipButton")));
  EXPECT_TRUE(g.remote().Has("Fail_Skip_2"));
  ASSERT_NE(g.WaitFor<HomeScene>(3), nullptr);
  EXPECT_EQ(g.profile().Level(), 3);
  EXPECT_EQ(g.profile().Coins(), 50);
  EXPECT_EQ(g.remote().Count("CloseResultPanel"), 1);
}

// Both follow-up screens are made due, by a bar that this result fills and by three keys, so their
// absence shows that replay skips the closing step. The gems are banked within the tap: 10 + 24 =
// 34.
TEST(ResultFlow, ReplayAfterALossBanksTheRunsGemsAndStartsTheSameLevelWithoutTheClosingStep) {
  MetaGame g;
  g.profile().SetSkinProgress(5.0f / 6.0f);
  g.profile().SetKeyAmount(3);
  ASSERT_TRUE(g.StartRun());
  g.profile().SetCoins(10);
  ResultScene* result = g.LoseRun(24);
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(g.Tap(LoseButton(*result, "ReplayButton")));
  EXPECT_TRUE(g.remote().Has("Fail_Replay_1"));
  EXPECT_EQ(g.profile().Coins(), 34);
  ASSERT_NE(g.WaitFor<HomeScene>(3), nullptr);
  EXPECT_FALSE(g.Loaded("RewardSkin")) << "replay goes straight to the next run";
  EXPECT_FALSE(g.Loaded("ChestRoom"));
  EXPECT_EQ(g.profile().Level(), 1);
  EXPECT_EQ(g.remote().Count("CloseResultPanel"), 0);
}

// The screen already counts level 13 as the next one, yet the events must carry 12. The two
// buttons pay alike, 5 + 30 = 35, and differ in their event and in the gem effect.
TEST(ResultFlow, TakingThePlainGemsBanksThemOnceHalfASecondLaterAndNamesTheLevelJustWon) {
  struct Case {
    const char* button;
    const char* event;
    bool effect;
  };
  for (const Case c :
       {Case{"gemButton", "Win_Close_NoThanks12", true}, Case{"gemButton2", "Win_Close_Percentage_12", false}}) {
    SCOPED_TRACE(c.button);
    MetaGame g;
    g.profile().SetLevel(12);
    ASSERT_TRUE(g.StartRun());
    g.profile().SetCoins(5);
    ResultScene* result = g.WinRun(30);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->currentLevel(), 13);
    EXPECT_TRUE(g.remote().Has("Win_Level_12"));
    EXPECT_EQ(MetaGame::TextOf(result->Levvltxt), "NEXT LEVEL 13");
    EXPECT_FALSE(result->gemFX->activeSelf());
    g.WaitForPopIns();
    EXPECT_FLOAT_EQ(result->gemButton->transform().localScale().x, 1.5f);
    const engine::Ref<engine::Button>& pressed =
        std::string(c.button) == "gemButton" ? result->gemButton : result->gemButton2;
    ASSERT_TRUE(g.Tap(pressed.Get()));
    EXPECT_TRUE(g.remote().Has(c.event)) << "logged before the delay ends";
    EXPECT_EQ(result->gemFX->activeSelf(), c.effect);
    EXPECT_FALSE(Interactable(result->gemButton));
    EXPECT_FALSE(Interactable(result->gemButton2));
    EXPECT_FALSE(Interactable(result->xGemButton));
    // Still the old total: the tap locks the three buttons first and pays after the delay, so a
    // second tap cannot pay twice.
    EXPECT_EQ(g.profile().Coins(), 5);
    g.backend.RunSeconds(0.55);
    EXPECT_EQ(g.profile().Coins(), 35);
    // A second payment would show here as 65.
    g.backend.RunSeconds(1);
    EXPECT_EQ(g.profile().Coins(), 35);
    EXPECT_FALSE(g.Loaded("Result"));
    EXPECT_EQ(g.remote().Count("CloseResultPanel"), 1);
  }
}

TEST(ResultFlow, TheOpeningShowsTheRunsEarningsOutcomeAndSkinPreview) {
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  // Set before Lose(), so the screen opens with these earnings: 17 plain and 17 x 5 = 85
  // multiplied.
  g.game().SetEarnedGem(17);
  g.profile().SetCoins(321);
  g.game().Lose();
  ResultScene* result = g.WaitFor<ResultScene>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(MetaGame::TextOf(result->gemText), "17");
  EXPECT_EQ(MetaGame::TextOf(result->xGemText), "85");
  EXPECT_EQ(MetaGame::TextOf(result->globalGemText), "321");
  EXPECT_FALSE(result->winGroup->activeSelf());
  EXPECT_TRUE(result->loseGroup->activeSelf());
  ShopManager* shop = ShopManager::Instance();
  const std::string skin = shop->SkinInProgress(g.profile().UnlockSkinIndex());
  ASSERT_NE(shop->GetSkinPreview(skin), nullptr);
  EXPECT_EQ(result->fillSkin->sprite(), shop->GetSkinPreview(skin));
  // The fill lies on a parent image with the same picture, so both must change with the skin.
  EXPECT_EQ(result->fillSkin->gameObject().parent()->GetComponent<engine::Image>()->sprite(),
            shop->GetSkinPreview(skin));
  EXPECT_EQ(result->gemButton->transform().localScale().x, 0.0f) << "pops in later";
  // The label follows the profile while the screen is open, not just at its opening.
  g.profile().SetCoins(400);
  EXPECT_EQ(MetaGame::TextOf(result->globalGemText), "400");
}

// The waits add up to 2.3 seconds, the same as WaitForPopIns. The early taps must neither land nor
// take effect later, hence the check after the first second.
TEST(ResultFlow, TheLateButtonsTakeNoTapsBeforeTheyPopIn) {
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  ResultScene* result = g.WinRun(30);
  ASSERT_NE(result, nullptr);
  const int coins = g.profile().Coins();
  EXPECT_FALSE(g.Tap(result->gemButton.Get()));
  EXPECT_FALSE(g.Tap(result->gemButton2.Get()));
  g.backend.RunSeconds(1);
  EXPECT_FALSE(result->leaving());
  EXPECT_EQ(g.profile().Coins(), coins);
  g.backend.RunSeconds(1.3);
  EXPECT_TRUE(g.Tap(result->gemButton2.Get()));
  EXPECT_TRUE(result->leaving());
}

TEST(ResultFlow, ARunLostAfterItsLandingBeganShowsTheLostResult) {
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  g.game().Land();
  ASSERT_TRUE(g.game().Finished());
  // LoseRun follows the landing with no frame run in between, so the loss must win over a finish
  // that has already begun.
  ResultScene* r = g.LoseRun(4);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->loseGroup->activeInHierarchy());
  EXPECT_FALSE(r->winGroup->activeInHierarchy());
  EXPECT_EQ(g.remote().Count("Lose_Level_1"), 1);
  EXPECT_EQ(g.remote().Count("Win_Level_0"), 0);
  EXPECT_EQ(g.profile().Level(), 1) << "the level did not rise";
}

// Compares the handlers of the visible buttons, so a button left showing in the wrong layout fails
// the test even if nobody taps it.
TEST(ResultFlow, TheGemButtonsOfTheWinLayoutShowOnlyAfterAWin) {
  // Every button the shipped screen offers, by the handler it calls.
  const auto shownHandlers = [](ResultScene& r) {
    std::vector<std::string> methods;
    for (engine::Button* b : r.gameObject().GetComponentsInChildren<engine::Button>(false))
      for (const engine::PersistentCall& call : b->onClick.calls()) methods.push_back(call.method);
    // Sorted so that the order of the buttons in the screen does not matter; the expected lists
    // are alphabetical.
    std::sort(methods.begin(), methods.end());
    return methods;
  };
  {
    MetaGame g;
    ASSERT_TRUE(g.StartRun());
    ResultScene* r = g.LoseRun(6);
    ASSERT_NE(r, nullptr);
    g.WaitForPopIns();
    EXPECT_EQ(shownHandlers(*r), (std::vector<std::string>{"OnReplayClicked", "OnSkipLevelClicked"}));
  }
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  ResultScene* r = g.WinRun(6);
  ASSERT_NE(r, nullptr);
  g.WaitForPopIns();
  EXPECT_EQ(shownHandlers(*r), (std::vector<std::string>{"OnClicked2", "OnCloseClicked", "OnXGemClicked"}));
  ASSERT_TRUE(g.Tap(r->gemButton2.Get())) << "CONTINUE";
  EXPECT_EQ(g.remote().Count("Win_Close_Percentage_1"), 1);
}

TEST(ResultFlow, WithTheAdManagerGoneTheAdButtonsDoNothingAndReplayStillBanksAndLeads) {
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  g.profile().SetCoins(10);
  // Done during the run, so the result screen opens with no ad manager at all.
  ASSERT_TRUE(g.ShutDown<Ads>());
  ResultScene* result = g.LoseRun(24);
  ASSERT_NE(result, nullptr);
  g.WaitForPopIns();

  ASSERT_TRUE(g.Tap(LoseButton(*result, "SkipButton")));
  g.backend.RunSeconds(1);
  EXPECT_TRUE(g.Loaded("Result")) << "no ad, no skip";
  EXPECT_EQ(g.profile().Level(), 1);
  EXPECT_EQ(g.profile().Coins(), 10);

  // The failed skip must not have locked the screen: replay still works and pays 10 + 24 = 34.
  ASSERT_TRUE(g.Tap(LoseButton(*result, "ReplayButton")));
  EXPECT_EQ(g.profile().Coins(), 34);
  EXPECT_NE(g.WaitFor<HomeScene>(3), nullptr);
  EXPECT_FALSE(g.Loaded("Result"));
}
