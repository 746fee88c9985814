/*
 * Checks the home screen and the gem panel: the timed start-up texts, the level and gem labels,
 * and the analytics report of the first press. Most tests drive the shipped screens through
 * MetaGame, while one loads a fixture scene into its own world and another builds bare panels by
 * hand. Labels are expected to follow profile changes at once, without a frame in between. The
 * start-up overlay appears once per world, so tests that need the start control dismiss it first
 * or arrive from a finished run.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "MetaFlow.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "game/frame/EventManager.h"
#include "game/meta/ProfileUI.h"
#include "tests/support/Recorded.h"

using metatest::MetaGame;

namespace {

const std::string kHomeTap = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/meta/fixtures/HomeTap";

}  // namespace

TEST(HomeFlow, TheFirstHomeScreenPlaysTheStartUpTextsForSixSecondsThenOffersToContinue) {
  MetaGame g;
  HomeScene* home = g.WaitFor<HomeScene>();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->LoadingScreenStart->activeInHierarchy());
  EXPECT_EQ(MetaGame::TextOf(home->Loadingtxt), "LOADING RESOURCES");
  EXPECT_FALSE(home->Continuebtn->activeInHierarchy());
  EXPECT_EQ(HomeScene::num(), 1);

  // Each text with the second it first showed and the interstitial loads made by then.
  struct Step {
    std::string text;
    double at;
    int loads;
  };
  // Times are measured from the moment the home screen is found, which is why the first text is
  // expected at 0.
  const double start = engine::Time::time();
  const int loadsBefore = g.ads().Count("LoadInterstitial");
  // Seeded with the text already showing, so the loop below adds an entry only when the text
  // changes.
  std::vector<Step> steps{{MetaGame::TextOf(home->Loadingtxt), 0, 0}};
  bool continueEarly = false;
  // The condition doubles as the recorder: as it is polled it notes new texts and load counts, and
  // it ends the wait shortly after the last text is due.
  g.WaitUntil(
      [&] {
        const std::string now = MetaGame::TextOf(home->Loadingtxt);
        const double t = engine::Time::time() - start;
        if (now != steps.back().text) steps.push_back({now, t, g.ads().Count("LoadInterstitial") - loadsBefore});
        // The limit stays a little under 6 seconds so that a frame of rounding at the due time is
        // not taken for an early button.
        if (t < 5.95 && home->Continuebtn->activeInHierarchy()) continueEarly = true;
        return t > 6.1;
      },
      8);
  const std::vector<std::pair<std::string, double>> expected = {
      {"LOADING RESOURCES", 0.0}, {"GETTING RESOURCES", 0.6},     {"CHECKING REQUIRED FILES", 1.6},
      {"VERIFYING FILES", 2.3},   {"WINTER MODE UNLOCKING", 2.6}, {"MODE UNLOCKED", 3.1},
      {"SKIN UNLOCKING", 3.5},    {"SKIN UNLOCKED", 5.0},         {"TAP TO CONTINUE", 6.0}};
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(steps[i].text, expected[i].first);
    // One and a half frames at 60 a second, or 0.025 seconds, allows for a change seen a frame
    // late.
    EXPECT_NEAR(steps[i].at, expected[i].second, 1.5 / 60) << steps[i].text;
  }
  // Index 3 is the text at 2.3 seconds. Loads are counted when a text is first seen, so a load
  // tied to a text must have been made by then.
  EXPECT_EQ(steps[3].loads, 0);
  EXPECT_EQ(steps[4].loads, 1) << "the first load comes with WINTER MODE UNLOCKING";
  EXPECT_EQ(steps[6].loads, 1);
  EXPECT_EQ(steps[7].loads, 2) << "the second with SKIN UNLOCKED";
  EXPECT_FALSE(continueEarly);
  EXPECT_TRUE(home->Continuebtn->activeInHierarchy());

  const int shown = g.ads().Count("ShowInterstitial");
  ASSERT_TRUE(g.Tap(home->Continuebtn.Get()));
  EXPECT_FALSE(home->LoadingScreenStart->activeInHierarchy());
  EXPECT_EQ(g.ads().Count("ShowInterstitial"), shown + 1) << "a loaded interstitial, without the interval rule";
}

TEST(HomeFlow, LaterHomeScreensOfTheSameWorldOpenWithoutTheOverlay) {
  MetaGame g;
  ASSERT_TRUE(g.StartRun());
  // Losing and replaying returns to the home screen within the same world, which is what makes
  // this a later one.
  ResultScene* result = g.LoseRun(0);
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(g.Tap(result->loseGroup->Find("ReplayButton")));
  g.backend.RunFrames(2);
  HomeScene* home = g.WaitFor<HomeScene>();
  ASSERT_NE(home, nullptr);
  EXPECT_FALSE(home->LoadingScreenStart->activeSelf());
  // Longer than the six-second text sequence, so a sequence running unseen would have brought up
  // the continue button by now.
  g.backend.RunSeconds(6.5);
  EXPECT_FALSE(home->LoadingScreenStart->activeSelf());
  EXPECT_FALSE(home->Continuebtn->activeInHierarchy());
  // The start control is reachable at once.
  EXPECT_TRUE(g.Tap(g.Find<StartControl>()));
  EXPECT_TRUE(g.game().IsPlaying());
}

TEST(HomeFlow, TheHomeScreenShowsTheLevelAndFollowsTheGemTotal) {
  MetaGame g;
  // Set before the home screen is found, so the first checks cover the values it opens with; the
  // later change to 43 covers updating.
  g.profile().SetLevel(3);
  g.profile().SetCoins(42);
  HomeScene* home = g.WaitFor<HomeScene>();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(MetaGame::TextOf(home->levelText), "LEVEL 3");
  EXPECT_EQ(MetaGame::TextOf(home->globalGemText), "42");
  g.profile().SetCoins(43);
  EXPECT_EQ(MetaGame::TextOf(home->globalGemText), "43");
}

TEST(HomeFlow, APressOnAButtonIsNotReportedTheFirstPressOnTheOpenSceneIsReportedOnce) {
  engine::WorldConfig cfg = GameAssets();
  // The fixture folder goes ahead of the usual asset folders so that its Home scene is the one
  // picked up.
  cfg.assetRoots.insert(cfg.assetRoots.begin(), kHomeTap);
  engine::World w(cfg);
  engine::HeadlessBackend backend(w);
  // The level is part of the reported event's name, so it is set before the scene loads and any
  // press is made.
  Profile::Instance()->SetLevel(4);
  w.scenes().LoadScene("Home", engine::LoadSceneMode::Single);
  backend.RunFrames(2);
  HomeScene* home = w.FindObjectOfType<HomeScene>();
  ASSERT_NE(home, nullptr);
  auto& remote = recorded::RemoteAnalytics(w);
  const engine::Vec2 buttonCentre =
      backend.ScreenCenterOf(*home->gameObject().Find("NoAdsButton")->GetComponent<engine::RectTransform>());

  // A finger on the button, then the mouse on it.
  backend.TouchBegin(1, buttonCentre);
  backend.RunFrames(2);
  backend.TouchEnd(1);
  backend.RunFrames(2);
  backend.Tap(buttonCentre);
  EXPECT_EQ(remote.Count("TapClick_Level_4"), 0);
  // Presses on the button must not use up the single report either, or the press on the open scene
  // below would go uncounted.
  EXPECT_FALSE(home->clicked());

  // A finger on the open scene, held for a while, then the mouse there too.
  backend.TouchBegin(1, {100, 1000});
  backend.RunFrames(5);
  backend.TouchEnd(1);
  backend.RunFrames(2);
  backend.Tap({100, 1000});
  // Two presses were made on the open scene, one by finger and one by mouse, but only the first is
  // reported.
  EXPECT_EQ(remote.Count("TapClick_Level_4"), 1);
  EXPECT_TRUE(home->clicked());
}

TEST(ProfileUI, ShowsTheTotalFromTheNextChangeAndAHiddenPanelLeavesTheOthersUpdating) {
  engine::World w(GameAssets());
  w.scenes().CreateScene("Test");
  auto makePanel = [&](const char* name) {
    engine::GameObject& obj = w.CreateObject(name);
    engine::Text& text = obj.AddComponent<engine::Text>();
    // A placeholder that no gem total could produce, so an unwanted refresh would be noticed.
    text.SetText("-");
    ProfileUI& panel = obj.AddComponent<ProfileUI>();
    panel.coinText = &text;
    return std::pair<ProfileUI*, engine::Text*>(&panel, &text);
  };
  auto [first, firstText] = makePanel("First");
  auto [second, secondText] = makePanel("Second");
  w.RunFrames(1);
  EXPECT_EQ(firstText->text(), "-") << "no refresh when shown";

  Profile::Instance()->SetCoins(7);
  EXPECT_EQ(firstText->text(), "7");
  EXPECT_EQ(secondText->text(), "7");

  first->gameObject().SetActive(false);
  Profile::Instance()->SetCoins(8);
  // The hidden panel keeps its old total while the other one moves on, so hiding one does not cut
  // off the rest.
  EXPECT_EQ(firstText->text(), "7");
  EXPECT_EQ(secondText->text(), "8");

  first->gameObject().SetActive(true);
  // Becoming active again does not refresh the text: it still reads 7 although the total is 8.
  EXPECT_EQ(firstText->text(), "7");
  int levelChanges = 0;
  struct Counter : engine::Component {
    ENGINE_COMPONENT(Counter)
   public:
    int* count = nullptr;
    void OnLevel(GameEvent, engine::Component*, const std::any&) { ++*count; }
  };
  Counter& counter = w.CreateObject("Counter").AddComponent<Counter>();
  counter.count = &levelChanges;
  // Added only now, so that the count covers just the OnShow call that follows.
  EventManager::Instance()->AddListener(GameEvent::OnLevelChange,
                                        EventManager::OnEvent::Bind(&counter, &Counter::OnLevel));
  // OnShow does two things: it brings the text up to date, from 7 to 8, and raises one level
  // change event for other listeners.
  first->OnShow();
  EXPECT_EQ(firstText->text(), "8");
  EXPECT_EQ(levelChanges, 1);
}

TEST(HomeFlow, ThePressThatStartsTheRunIsReportedOnceOnTheShippedHomeScreen) {
  MetaGame g;
  // Set before any press, since the expected event name carries the level.
  g.profile().SetLevel(2);
  ASSERT_TRUE(g.PassStartUpOverlay());
  HomeScene* home = g.Find<HomeScene>();
  ASSERT_NE(home, nullptr);
  EXPECT_EQ(g.remote().Count("TapClick_Level_2"), 0) << "the overlay's continue button is no press on the scene";
  ASSERT_TRUE(g.Tap(g.Find<StartControl>()));
  EXPECT_TRUE(g.game().IsPlaying());
  // A few more frames give a second report of the same press time to show up before the count is
  // checked.
  g.backend.RunFrames(3);
  EXPECT_EQ(g.remote().Count("TapClick_Level_2"), 1);
}
