/*
 * Drives the house ad service through a headless backend: a test requests or shows an ad, runs
 * frames, then checks the notifications heard and the overlay or banner objects. The fixture's
 * world owns the service, while the tests reach it through a raw pointer and collect its
 * notifications in one list, in order of arrival. Answers arrive while frames run, so a check
 * straight after a call sees the state before the answer. The tests without the fixture cover the
 * mode text, the environment variable and the reader of the creatives file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

const std::string kUnit = "4f1c2a9b7d3e8a60";

class HouseAdTest : public ::testing::Test {
 protected:
  // The raw pointer is taken before the move, because SetAds takes ownership. The loop casts each
  // value from 0 up to AdEvent::Count, so an event added before Count is heard without a change
  // here.
  HouseAdTest() : backend(world) {
    world.scenes().CreateScene("Gameplay");
    auto owned = std::make_unique<HouseAdService>(world);
    house = owned.get();
    world.services().SetAds(std::move(owned));
    for (int e = 0; e < static_cast<int>(AdEvent::Count); ++e) {
      house->SetHandler(static_cast<AdEvent>(e), [this](const AdNotification& n) { heard.push_back(n); });
    }
  }

  // Adds the comparison as 0 or 1, so the result covers everything heard since the test began or
  // since heard was last cleared.
  int Heard(AdEvent e) const {
    int n = 0;
    for (const AdNotification& a : heard) n += a.event == e;
    return n;
  }
  // Loads an ad of the kind and runs until the service answered.
  void Load(bool rewarded) {
    // One frame is enough in ready mode, so two leave one to spare. With Fill::Never or a long
    // delay this still returns, just with nothing heard.
    rewarded ? house->LoadRewardedAd(kUnit) : house->LoadInterstitial(kUnit);
    backend.RunFrames(2);
  }
  // A missing button gives false instead of a null dereference, so EXPECT_TRUE(Tap(...)) covers
  // both the button's presence and the tap reaching it.
  bool Tap(Button* b) { return b && backend.TapRect(*b->GetComponent<RectTransform>()); }

  // The desktop's house ads (HouseAds.json) and their pictures (skin previews made by the build)
  // are the repository's assets.
  World world{WorldConfig{
      .assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/assets", std::string(BLOBWAY_BINARY_DIR) + "/assets"}}};
  // Must stay below world: members are initialised in declaration order and the backend is built
  // from the world.
  HeadlessBackend backend;
  // Borrowed from the world's services; not to be used once a test has installed another ad
  // service.
  HouseAdService* house = nullptr;
  std::vector<AdNotification> heard;
};

}  // namespace

// Parts are separated by commas, spaces around them are ignored, and each part sets its own field.
// " delay=0.5 , fail-show " therefore gives a delay of 0.5 and failShow together, while fill keeps
// its default, Ready. Empty text is valid and gives the defaults.
TEST(HouseAdMode, TheModeTextNamesFillFailuresAndDelays) {
  struct Case {
    const char* text;
    HouseAdMode::Fill fill;
    bool failShow;
    float delay;
  };
  for (const Case& c :
       {Case{"ready", HouseAdMode::Fill::Ready, false, 0}, Case{"never", HouseAdMode::Fill::Never, false, 0},
        Case{"fail-load", HouseAdMode::Fill::FailLoad, false, 0}, Case{"fail-show", HouseAdMode::Fill::Ready, true, 0},
        Case{"delay=2", HouseAdMode::Fill::Ready, false, 2},
        Case{" delay=0.5 , fail-show ", HouseAdMode::Fill::Ready, true, 0.5f},
        Case{"", HouseAdMode::Fill::Ready, false, 0}}) {
    std::string error;
    auto mode = HouseAdMode::Parse(c.text, error);
    ASSERT_TRUE(mode) << c.text << ": " << error;
    EXPECT_EQ(mode->fill, c.fill) << c.text;
    EXPECT_EQ(mode->failShow, c.failShow) << c.text;
    EXPECT_FLOAT_EQ(mode->loadDelay, c.delay) << c.text;
  }
  // Each text breaks a different rule: an unknown word, a missing number, a negative number, a
  // unit after the number, and a bad second part behind a good first one. The last shows that one
  // bad part refuses the whole text.
  for (const char* bad : {"sometimes", "delay=", "delay=-1", "delay=2s", "ready,countdown=x"}) {
    std::string error;
    EXPECT_FALSE(HouseAdMode::Parse(bad, error)) << bad;
    EXPECT_NE(error.find("expected"), std::string::npos) << bad;
  }
}

TEST(HouseAdMode, TheEnvironmentSetsTheModeAndABadValueFallsBackLoudly) {
  // The variable belongs to the whole process, so the test unsets it at the end; otherwise a later
  // test that reads the mode would inherit it.
  setenv(HouseAdMode::ENV_VAR, "never", 1);
  EXPECT_EQ(HouseAdMode::FromEnvironment().fill, HouseAdMode::Fill::Never);
  LogCapture log;
  setenv(HouseAdMode::ENV_VAR, "always", 1);
  EXPECT_EQ(HouseAdMode::FromEnvironment().fill, HouseAdMode::Fill::Ready);
  EXPECT_EQ(log.CountContaining("BLOBWAY_ADS \"always\""), 1);
  unsetenv(HouseAdMode::ENV_VAR);
}

TEST_F(HouseAdTest, ReadyModeAnswersLoadsInTheNextFrame) {
  house->LoadInterstitial(kUnit);
  EXPECT_FALSE(house->IsInterstitialReady(kUnit));
  backend.RunFrame();
  EXPECT_TRUE(house->IsInterstitialReady(kUnit));
  EXPECT_EQ(Heard(AdEvent::InterstitialLoaded), 1);
  // The ad is already ready, yet a new load is still answered. Two loads before the frame share
  // one answer, so the total goes from 1 to 2, not 3.
  house->LoadInterstitial(kUnit);
  house->LoadInterstitial(kUnit);
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::InterstitialLoaded), 2) << "one answer per outstanding load";
}

TEST_F(HouseAdTest, NeverModeLeavesLoadsUnansweredAndFailLoadFailsThem) {
  house->SetMode({.fill = HouseAdMode::Fill::Never});
  Load(true);
  backend.RunSeconds(10);
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(house->IsRewardedAdReady(kUnit));

  // The load from the never mode is still unanswered here. Together with the new one it produces a
  // single failure, which is why the count is 1.
  house->SetMode({.fill = HouseAdMode::Fill::FailLoad});
  Load(true);
  ASSERT_EQ(Heard(AdEvent::RewardedLoadFailed), 1);
  EXPECT_EQ(heard.back().errorMessage, "No fill");
  EXPECT_FALSE(house->IsRewardedAdReady(kUnit));
}

TEST_F(HouseAdTest, ALoadDelayHoldsTheAnswerForThatManyRealSeconds) {
  house->SetMode({.loadDelay = 2});
  house->LoadInterstitial(kUnit);
  // The checks sit at 1.9 and 2.1 seconds, on either side of the 2 second delay, so they don't
  // depend on the exact frame in which it ends.
  backend.RunSeconds(1.9);
  EXPECT_EQ(Heard(AdEvent::InterstitialLoaded), 0);
  backend.RunSeconds(0.2);
  EXPECT_EQ(Heard(AdEvent::InterstitialLoaded), 1);
}

TEST_F(HouseAdTest, FailShowModeLoadsButEveryShowFails) {
  house->SetMode({.failShow = true});
  Load(false);
  house->ShowInterstitial(kUnit);
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::InterstitialDisplayFailed), 1);
  EXPECT_EQ(house->overlay(), nullptr);
  // A failed show uses up the loaded ad just as a successful one does, so a new load is needed
  // before the next try.
  EXPECT_FALSE(house->IsInterstitialReady(kUnit));
}

TEST_F(HouseAdTest, ShowingWithoutAReadyAdFailsToDisplay) {
  // The call itself reports nothing; the refusal comes as a notification once a frame has run.
  house->ShowRewardedAd(kUnit);
  backend.RunFrame();
  ASSERT_EQ(Heard(AdEvent::RewardedDisplayFailed), 1);
  EXPECT_EQ(heard.back().errorMessage, "No ad is ready");
}

TEST_F(HouseAdTest, AnInterstitialIsAFullScreenOverlayThatCanBeClosedAfterItsCountdown) {
  Load(false);
  house->ShowInterstitial(kUnit);
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::InterstitialDisplayed), 1);
  GameObject* overlay = house->overlay();
  ASSERT_NE(overlay, nullptr);
  // Living in the persistent scene is what keeps the overlay alive when the game unloads its own
  // scenes.
  EXPECT_EQ(overlay->scene(), &world.scenes().persistentScene());
  EXPECT_EQ(overlay->GetComponent<Canvas>()->sortingOrder, 1000);
  ASSERT_NE(house->closeButton(), nullptr);
  // The button object exists from the start but is inactive, so an interstitial can't be left
  // during the countdown. A rewarded ad differs: its button is active at once.
  EXPECT_FALSE(house->closeButton()->gameObject().activeInHierarchy());
  EXPECT_EQ(house->countdownText()->text(), "Close in 5");

  EXPECT_TRUE(Tap(house->adCard()));
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::InterstitialClicked), 1);

  // The default countdown is 5 seconds and some frames have already run, so 5 more are certain to
  // reach its end. The tap on the card before this counted as a click and left the ad open.
  backend.RunSeconds(5);
  ASSERT_TRUE(house->closeButton()->gameObject().activeInHierarchy());
  EXPECT_TRUE(Tap(house->closeButton()));
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::InterstitialHidden), 1);
  EXPECT_EQ(house->overlay(), nullptr);
  EXPECT_EQ(house->showing(), HouseAdService::Showing::None);
}

TEST_F(HouseAdTest, TheCountdownPillIsPartOfTheCardUntilTheCountdownEndsThenItCloses) {
  for (bool rewarded : {false, true}) {
    SCOPED_TRACE(rewarded ? "rewarded" : "interstitial");
    // Both passes share one fixture, so the first pass's notifications must go before counting
    // again. The first ad must also have closed by then, or the second show would be refused.
    heard.clear();
    house->SetMode({.countdown = 2});
    Load(rewarded);
    rewarded ? house->ShowRewardedAd(kUnit) : house->ShowInterstitial(kUnit);
    backend.RunFrame();
    // The pill is the parent of the countdown text. It is looked up in each pass because each show
    // has its own overlay.
    GameObject& pill = house->countdownText()->transform().parent()->gameObject();
    auto tapPill = [&] { return backend.TapRect(*pill.GetComponent<RectTransform>()); };
    EXPECT_TRUE(tapPill());
    backend.RunFrame();
    EXPECT_EQ(Heard(rewarded ? AdEvent::RewardedClicked : AdEvent::InterstitialClicked), 1) << "early: a card tap";
    EXPECT_NE(house->overlay(), nullptr);

    backend.RunSeconds(2.1);
    EXPECT_EQ(house->countdownText()->text(), rewarded ? "Reward granted! Close" : "Close");
    EXPECT_TRUE(tapPill());
    backend.RunFrame();
    EXPECT_EQ(Heard(rewarded ? AdEvent::RewardedHidden : AdEvent::InterstitialHidden), 1);
    // Still 1 after two taps: the early tap counted as a click, the late one closed the ad and did
    // not.
    EXPECT_EQ(Heard(rewarded ? AdEvent::RewardedClicked : AdEvent::InterstitialClicked), 1);
    EXPECT_EQ(Heard(AdEvent::RewardedRewardReceived), rewarded ? 1 : 0);
    EXPECT_EQ(house->overlay(), nullptr);
  }
}

TEST_F(HouseAdTest, TheOverlayTakesEveryTapAwayFromTheGameBelowAndSurvivesScreenLoads) {
  GameObject& game = world.CreateObject("GameCanvas");
  game.AddComponent<RectTransform>();
  game.AddComponent<Canvas>();
  GameObject& pause = world.CreateObject("Pause", &game.transform());
  RectTransform& rt = pause.AddComponent<RectTransform>();
  // Anchors from 0 to 1 with no extra size stretch the button over its whole parent, so a tap that
  // got past the overlay would press it.
  rt.SetAnchorMin({0, 0});
  rt.SetAnchorMax({1, 1});
  rt.SetSizeDelta({0, 0});
  pause.AddComponent<Image>();
  int presses = 0;
  pause.AddComponent<Button>().onClick.AddListener([&] { ++presses; });

  Load(false);
  house->ShowInterstitial(kUnit);
  backend.RunFrame();
  EXPECT_FALSE(backend.TapRect(rt));
  EXPECT_EQ(presses, 0);

  // The new scene is created before the old one is unloaded, as in a screen change, so the world
  // keeps a scene besides the persistent one.
  world.scenes().CreateScene("Result");
  world.scenes().UnloadScene("Gameplay");
  backend.RunFrame();
  EXPECT_NE(house->overlay(), nullptr);
}

TEST_F(HouseAdTest, ARewardedAdClosedEarlyGrantsNothing) {
  Load(true);
  house->ShowRewardedAd(kUnit);
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::RewardedDisplayed), 1);
  EXPECT_EQ(house->countdownText()->text(), "Reward in 5");
  ASSERT_TRUE(house->closeButton() && house->closeButton()->gameObject().activeInHierarchy())
      << "a rewarded ad can be left at any time";
  backend.RunSeconds(2);
  // The default countdown of 5 less the 2 seconds just run leaves 3.
  EXPECT_EQ(house->countdownText()->text(), "Reward in 3");
  EXPECT_TRUE(Tap(house->closeButton()));
  // Six seconds is longer than the whole countdown, so one that kept running after the close would
  // have granted the reward by now.
  backend.RunSeconds(6);
  EXPECT_EQ(Heard(AdEvent::RewardedHidden), 1);
  EXPECT_EQ(Heard(AdEvent::RewardedRewardReceived), 0);
}

TEST_F(HouseAdTest, ARewardedAdWatchedToTheEndGrantsOnceThenCloses) {
  house->SetMode({.countdown = 3});
  Load(true);
  house->ShowRewardedAd(kUnit);
  backend.RunSeconds(2.9);
  EXPECT_EQ(Heard(AdEvent::RewardedRewardReceived), 0);
  backend.RunSeconds(0.2);
  EXPECT_EQ(Heard(AdEvent::RewardedRewardReceived), 1);
  EXPECT_EQ(house->countdownText()->text(), "Reward granted! Close");
  // Running on past the end shows that the reward isn't repeated and that the ad stays up until it
  // is tapped away.
  backend.RunSeconds(3);
  EXPECT_EQ(Heard(AdEvent::RewardedRewardReceived), 1);
  EXPECT_TRUE(Tap(house->closeButton()));
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::RewardedHidden), 1);
  EXPECT_EQ(Heard(AdEvent::RewardedRewardReceived), 1);
  EXPECT_FALSE(house->IsRewardedAdReady(kUnit)) << "a shown ad is used up";
}

TEST_F(HouseAdTest, OnlyOneFullScreenAdShowsAtATime) {
  Load(false);
  // Both kinds are loaded, so the rewarded show below can only be refused because the interstitial
  // is up, not for want of an ad.
  Load(true);
  house->ShowInterstitial(kUnit);
  house->ShowRewardedAd(kUnit);
  backend.RunFrame();
  ASSERT_EQ(Heard(AdEvent::RewardedDisplayFailed), 1);
  EXPECT_EQ(heard.back().errorMessage, "Another ad is showing");
  EXPECT_EQ(house->showing(), HouseAdService::Showing::Interstitial);
}

TEST_F(HouseAdTest, ReplacingTheServiceWhileAnAdShowsLeavesNoControlCallingIntoIt) {
  house->SetMode({.countdown = 0});  // every control of the card is live at once
  Load(false);
  house->ShowInterstitial(kUnit);
  backend.RunFrame();
  // A Ref rather than a raw pointer, so the test can ask whether the object still exists after the
  // service is replaced.
  Ref<GameObject> overlay(house->overlay());
  ASSERT_TRUE(overlay);
  world.services().SetAds(std::make_unique<HouseAdService>(world));
  ASSERT_TRUE(overlay) << "removed at the end of the frame";
  // The overlay outlives its service until the frame ends, and its buttons could still be pressed
  // in that time. A listener left on one would call into the replaced service.
  for (Button* b : overlay->GetComponentsInChildren<Button>(true))
    EXPECT_EQ(b->onClick.listenerCount(), 0u) << b->gameObject().name();
}

TEST_F(HouseAdTest, TheBannerIsAStripAlongTheBottomInItsBackgroundColourThatReportsClicks) {
  house->CreateBanner(kUnit, BannerPosition::BottomCenter);
  house->SetBannerBackgroundColor(kUnit, Color::White());
  // Showing before the load has finished is remembered: the strip appears with the frame that
  // delivers BannerLoaded, without a second call.
  house->ShowBanner(kUnit);
  EXPECT_EQ(house->banner(), nullptr) << "shown once it has loaded";
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::BannerLoaded), 1);
  ASSERT_NE(house->banner(), nullptr);
  GameObject* strip = house->banner()->Find("Strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->GetComponent<Image>()->color(), Color::White());
  EventSystem& ui = world.ui();
  // Lays the strip out before its rectangle is read. A min.y of 0 is the bottom edge of the
  // screen.
  ui.UpdateLayout();
  const Rect r = strip->GetComponent<RectTransform>()->screenRect();
  EXPECT_NEAR(r.min.y, 0.0f, 0.01f);
  EXPECT_NEAR(r.width(), static_cast<float>(world.screen().width), 0.5f);
  EXPECT_GT(r.height(), 0.0f);
  EXPECT_TRUE(backend.TapRect(*strip->GetComponent<RectTransform>()));
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::BannerClicked), 1);
}

TEST_F(HouseAdTest, AFailedBannerShowsNothing) {
  house->SetMode({.fill = HouseAdMode::Fill::FailLoad});
  // Creating the banner starts its load, so the failure arrives in the next frame, before
  // ShowBanner is called. This is the reverse of the order in the test above.
  house->CreateBanner(kUnit, BannerPosition::BottomCenter);
  backend.RunFrame();
  house->ShowBanner(kUnit);
  backend.RunFrame();
  EXPECT_EQ(Heard(AdEvent::BannerLoadFailed), 1);
  EXPECT_EQ(house->banner(), nullptr);
}

TEST_F(HouseAdTest, TheCreativesComeFromTheHouseAdsAssetAndShowOnTheCard) {
  const std::vector<HouseAdCreative>& creatives = house->creatives();
  ASSERT_FALSE(creatives.empty());
  for (const HouseAdCreative& c : creatives) {
    EXPECT_FALSE(c.title.empty());
    EXPECT_NE(world.resources().Load<Sprite>(c.imagePath), nullptr) << c.imagePath;
  }
  Load(false);
  house->ShowInterstitial(kUnit);
  // No frame is run first: the overlay and its card are built inside ShowInterstitial. The first
  // show uses the first creative in the list.
  GameObject* title = house->overlay()->Find("Card/Title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->GetComponent<Text>()->text(), creatives[0].title);
  EXPECT_NE(house->overlay()->Find("Card/Stage/Picture"), nullptr);
}

TEST(HouseAdCreatives, AMalformedFileIsRefusedWithTheFileAndTheField) {
  const std::filesystem::path file = std::filesystem::temp_directory_path() / "blobway-houseads-bad.json";
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before ReadCreatives opens it. The colour has only two components, and the error must
  // give its place in the list as well as the file.
  std::ofstream(file) << R"({ "format": 1, "creatives": [ { "title": "A", "color": [1, 0] } ] })";
  std::string error;
  EXPECT_FALSE(HouseAdService::ReadCreatives(file.string(), error));
  EXPECT_NE(error.find(file.string()), std::string::npos);
  EXPECT_NE(error.find("creatives[0].color"), std::string::npos) << error;
  std::filesystem::remove(file);
}

// A bad BLOBWAY_ADS is one line that shows the bad part as printable text of at most 40
// characters (a terminal never receives its control bytes), and the default mode is used.
TEST(HouseAdMode, ABadEnvironmentValueIsOnePrintableLine) {
  // Begins with the quote that closes the shown value, so each expected line is the prefix, the
  // shown text and this, joined.
  const std::string expected =
      "\": expected ready, never, fail-load, fail-show, delay=<seconds> or countdown=<seconds>";
  // Only the bad part is shown: "never," is dropped from the second value. Control bytes and bytes
  // that aren't valid UTF-8 become \x escapes, and 60 characters are cut to 40 plus "...".
  const struct {
    std::string value;
    std::string shown;
  } cases[] = {
      {"always", "always"},
      {"never,\x1b[31mred\x07", "\\x1b[31mred\\x07"},
      {std::string(60, 'x'), std::string(40, 'x') + "..."},
      {"ready,\xff\xfe", "\\xff\\xfe"},
  };
  for (const auto& c : cases) {
    setenv(HouseAdMode::ENV_VAR, c.value.c_str(), 1);
    // A new capture for each case, so the count of one line covers this value alone.
    LogCapture log;
    // Ready is expected even for the value that starts with a valid "never": one bad part discards
    // the good ones too.
    EXPECT_EQ(HouseAdMode::FromEnvironment().fill, HouseAdMode::Fill::Ready) << c.shown;
    ASSERT_EQ(log.Lines().size(), 1u) << c.shown;
    EXPECT_EQ(log.Lines()[0].text,
              "HouseAdService: BLOBWAY_ADS \"" + c.shown + expected + "; using the default mode (ready)");
  }
  unsetenv(HouseAdMode::ENV_VAR);
}
