/*
 * Drives screen changes and the loading overlay through a live engine world, one simulated frame
 * at a time. Loads and closes are queued by the scene manager, so a test has to run a frame before
 * it looks at the scene list. The overlay tests start from an empty scene instead, ask for the
 * SceneMaster, which builds the LoadingPanel from its template, and then watch that panel while
 * simulated time passes. The banner and missing-template tests build their own worlds, because the
 * screen size and the asset roots are fixed by the config handed to the constructor.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/services/RecordingAdService.h"
#include "engine/services/Services.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/LoadingPanel.h"
#include "game/frame/SceneMaster.h"
#include "game/services/Analytics.h"
#include "game/services/GameManager.h"
#include "game/services/RemoteAnalytics.h"
#include "tests/support/Recorded.h"

using engine::LogLevel;

namespace {

const std::string kFixtures = std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/frame/fixtures";
const std::string kAssets = std::string(BLOBWAY_SOURCE_DIR) + "/assets";

// The test screens first, the game's assets (the "LoadingPanel" template) behind them.
engine::WorldConfig FixtureConfig() {
  engine::WorldConfig cfg;
  cfg.assetRoots = {kFixtures, kAssets};
  return cfg;
}

// Holds the world as a member, so a test starts with no loaded screen and with fresh singletons.
class SceneFlowTest : public ::testing::Test {
 protected:
  SceneFlowTest() : world(FixtureConfig()) {}

  // Queues the load and runs one frame, which is when it completes. A failed ASSERT in here
  // returns from this helper and marks the test failed, but the calling test goes on with its next
  // line.
  void LoadNow(const std::string& name, engine::LoadSceneMode mode) {
    ASSERT_TRUE(world.scenes().LoadScene(name, mode));
    world.RunFrame(1.0 / 60);
  }

  // Names in the order of the scene list. The persistent scene is not part of that list, which is
  // why the tests can compare against the loaded screens alone.
  std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    for (int i = 0; i < world.scenes().sceneCount(); ++i) names.push_back(world.scenes().GetSceneAt(i).name());
    return names;
  }

  engine::World world;
};

}  // namespace

TEST_F(SceneFlowTest, ReloadingGameplayAndClosingResultInOneFrameLeavesOneFreshGameplayScreen) {
  LoadNow("Gameplay", engine::LoadSceneMode::Single);
  SceneMaster* master = SceneMaster::Instance();
  // Result joins Gameplay rather than replacing it, so two screens are loaded when the reload is
  // asked for.
  master->OpenScene(SceneID::Result);
  world.RunFrame(1.0 / 60);
  ASSERT_EQ(LoadedNames(), (std::vector<std::string>{"Gameplay", "Result"}));
  // A Ref turns false once its object is destroyed, so it can still be asked after the reload,
  // where a raw pointer would dangle.
  engine::Ref<engine::GameObject> oldRun(world.scenes().GetSceneAt(0).Find("Run"));
  // The old and the new screen share the name "Gameplay"; the handle is what tells them apart.
  const int oldHandle = world.scenes().GetSceneAt(0).handle();

  // Both requests go in before the next frame, so the reload and the close are carried out
  // together. Running a frame between them would no longer test that combination.
  master->ReloadScene(SceneID::Gameplay);
  master->CloseScene(SceneID::Result);
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Gameplay", "Result"})) << "loads complete in a later frame";
  world.RunFrame(1.0 / 60);

  ASSERT_EQ(LoadedNames(), (std::vector<std::string>{"Gameplay"}));
  EXPECT_NE(world.scenes().GetSceneAt(0).handle(), oldHandle);
  EXPECT_FALSE(oldRun);
  EXPECT_NE(world.scenes().GetSceneAt(0).Find("Run"), nullptr);
  EXPECT_EQ(SceneMaster::Instance(), master) << "the master survives the reload";
  EXPECT_NE(LoadingPanel::Instance(), nullptr) << "and so does its overlay";
}

TEST_F(SceneFlowTest, ClosingAScreenThatIsNotLoadedChangesNothing) {
  LoadNow("Gameplay", engine::LoadSceneMode::Single);
  SceneMaster::Instance()->CloseScene(SceneID::Shop);
  // Checked before the frame runs, since a request that was queued and then dropped would leave
  // the same scene list.
  EXPECT_FALSE(world.scenes().HasQueued());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Gameplay"}));
}

TEST_F(SceneFlowTest, TheStartScreenFixesTheFrameRateStartsAdsAndAnalyticsAndKeepsItsManager) {
  LoadNow("Main", engine::LoadSceneMode::Single);
  auto& ads = recorded::Ads(world);

  GameManager* manager = world.FindObjectOfType<GameManager>();
  ASSERT_NE(manager, nullptr);
  // The manager was authored in Main and has moved itself to the persistent scene, which lets it
  // outlive the change to Gameplay below.
  EXPECT_EQ(manager->gameObject().scene(), &world.scenes().persistentScene());
  EXPECT_EQ(engine::Time::targetFrameRate(), 60);
  EXPECT_TRUE(GameManager::Initialized());
  EXPECT_TRUE(ads.initializeCalled());
  EXPECT_EQ(ads.Count("LoadInterstitial"), 1);
  EXPECT_EQ(ads.Count("LoadRewardedAd"), 1);
  EXPECT_NE(world.FindObjectOfType<Analytics>(), nullptr);
  // Moving the manager out of the screen while it loads must not skip the screen's next objects.
  EXPECT_NE(RemoteAnalytics::Instance(), nullptr);
  ASSERT_NE(world.scenes().GetSceneByName("Main"), nullptr);
  EXPECT_NE(world.scenes().GetSceneByName("Main")->Find("Run"), nullptr);
  EXPECT_TRUE(world.scenes().GetSceneByName("Main")->Find("Run")->activeInHierarchy());

  SceneMaster::Instance()->ReloadScene(SceneID::Gameplay);
  // The first frame completes the queued load, the second gives the new screen a full frame in
  // which a second start-up would show.
  world.RunFrames(2);
  EXPECT_EQ(world.FindObjectOfType<GameManager>(), manager);
  EXPECT_EQ(ads.Count("Initialize"), 1) << "no second start-up after a reload";
}

// ---- Loading overlay ----

namespace {

// Reuses the world of SceneFlowTest but skips the screen assets: CreateScene makes an empty scene
// at once, so no frame has to run before the overlay is used.
class LoadingOverlayTest : public SceneFlowTest {
 protected:
  LoadingOverlayTest() {
    world.scenes().CreateScene("Gameplay");
    // Has to come before the panel is asked for, because creating the master is what builds the
    // panel.
    master = SceneMaster::Instance();
    panel = LoadingPanel::Instance();
  }
  bool IndicatorShown() const { return panel->loadingObject->activeSelf(); }
  bool ShieldShown() const { return panel->shieldObject->activeSelf(); }
  // The overlay object and its two children switch separately: the overlay can be active while
  // both the indicator and the shield are off.
  bool OverlayActive() const { return panel->gameObject().activeSelf(); }
  float Alpha() const { return panel->CanvasGroup->alpha(); }

  SceneMaster* master = nullptr;
  LoadingPanel* panel = nullptr;
};

}  // namespace

TEST_F(LoadingOverlayTest, TheMasterBuildsOneHiddenPersistentOverlayFromItsTemplate) {
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(master->loadingPanelObject(), panel);
  EXPECT_EQ(panel->gameObject().scene(), &world.scenes().persistentScene());
  EXPECT_FALSE(OverlayActive());
  ASSERT_TRUE(panel->CanvasGroup && panel->loadingObject && panel->shieldObject && panel->bannerShield);
  EXPECT_NE(panel->gameObject().GetComponent<engine::Canvas>(), nullptr);
}

TEST_F(LoadingOverlayTest, TheIndicatorStaysForItsTimeOfPhysicsStepsAndTheOverlayStaysOpaqueUntilHidden) {
  master->ShowLoading(3, false);
  EXPECT_TRUE(OverlayActive());
  EXPECT_TRUE(IndicatorShown());
  EXPECT_FALSE(ShieldShown());
  EXPECT_EQ(Alpha(), 1.0f);

  // 2.9 s and then 3.1 s bracket the requested 3 s. The 0.1 s on either side absorbs the rounding
  // to whole frames and physics steps.
  world.RunSeconds(2.9);
  EXPECT_TRUE(IndicatorShown());
  world.RunSeconds(0.2);
  EXPECT_FALSE(IndicatorShown());
  EXPECT_FALSE(ShieldShown());
  EXPECT_TRUE(OverlayActive());
  EXPECT_EQ(Alpha(), 1.0f);

  world.RunSeconds(5);
  EXPECT_TRUE(OverlayActive()) << "only HideLoading takes the overlay away";
  master->HideLoading();
  // The fade is caught halfway at 0.1 s and has to be over at 0.1 + 0.15 = 0.25 s. A longer fade
  // in LoadingPanel needs new times here.
  world.RunSeconds(0.1);
  EXPECT_TRUE(OverlayActive());
  EXPECT_GT(Alpha(), 0.0f);
  EXPECT_LT(Alpha(), 1.0f);
  world.RunSeconds(0.15);
  EXPECT_FALSE(OverlayActive());
  EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(LoadingOverlayTest, TheShieldReplacesTheIndicatorWhenAsked) {
  master->ShowLoading(1.5f, true);
  EXPECT_TRUE(ShieldShown());
  EXPECT_FALSE(IndicatorShown());
  world.RunSeconds(1.6);
  EXPECT_FALSE(ShieldShown());
}

TEST_F(LoadingOverlayTest, ShowingDuringAFadeOutCancelsTheFadeAndShowsTheOverlayFully) {
  master->ShowLoading(1, false);
  master->HideLoading();
  // Stops inside the fade, which the assertion on alpha confirms; otherwise the second ShowLoading
  // would have nothing to cancel.
  world.RunSeconds(0.1);
  ASSERT_LT(Alpha(), 1.0f);

  master->ShowLoading(1, false);
  EXPECT_EQ(Alpha(), 1.0f);
  // Half a second is longer than a whole fade, so one that was still running would have hidden the
  // overlay by now, yet shorter than the 1 s indicator time.
  world.RunSeconds(0.5);
  EXPECT_TRUE(OverlayActive());
  EXPECT_EQ(Alpha(), 1.0f);
  EXPECT_TRUE(IndicatorShown());
}

TEST_F(LoadingOverlayTest, ThePhysicsCountdownPausesWithTheGameClock) {
  master->ShowLoading(1, false);
  engine::Time::SetTimeScale(0);
  // Frames go on at time scale 0 while physics steps stop, so twice the countdown's length passes
  // without ending it.
  world.RunSeconds(2);
  EXPECT_TRUE(IndicatorShown());
  engine::Time::SetTimeScale(1);
  // The full second is still to run after the pause, hence 1.1 s rather than a short remainder.
  world.RunSeconds(1.1);
  EXPECT_FALSE(IndicatorShown());
}

// ---- Banner reserve ----

struct BannerCase {
  int widthPixels;
  // Pixels become units through dpi / 160. At 480 dpi the factor is 3, so 1080 pixels are 360
  // units and a banner of 50 units takes 50 * 3 = 150 pixels.
  float dpi;
  float expectedPixels;
};

// One test per device, as the screen size belongs to the world's config and cannot be shared
// between cases.
class BannerShieldTest : public ::testing::TestWithParam<BannerCase> {};

TEST_P(BannerShieldTest, TheReserveCoversTheBannerHeightForTheScreensWidthAndDensity) {
  const BannerCase c = GetParam();
  engine::WorldConfig cfg = FixtureConfig();
  // Portrait 9:16 in whole pixels: 1080 gives 1080 * 16 / 9 = 1920. The multiplication comes first
  // so the integer division loses less than one pixel.
  cfg.screen = {c.widthPixels, c.widthPixels * 16 / 9, c.dpi};
  engine::World world(cfg);
  world.scenes().CreateScene("Gameplay");
  SceneMaster* master = SceneMaster::Instance();
  // Checks the arithmetic on its own; the rectangle measured further down checks that the layout
  // really uses it.
  EXPECT_FLOAT_EQ(SceneMaster::BannerShieldHeight(static_cast<float>(c.widthPixels), c.dpi), c.expectedPixels);

  // The overlay starts hidden, and a child of an inactive object is not active in the hierarchy,
  // so it has to be shown for the reserve to count as active.
  master->ShowLoading(1, false);
  master->ShowBannerShield();
  engine::RectTransform* reserve = LoadingPanel::Instance()->bannerShield.Get();
  ASSERT_NE(reserve, nullptr);
  EXPECT_TRUE(reserve->gameObject().activeInHierarchy());
  // No frame runs in this test, so the layout is brought up to date by hand before the rectangles
  // are measured.
  engine::Canvas::ForceUpdateCanvases();
  EXPECT_NEAR(reserve->screenRect().height(), c.expectedPixels, 0.01f);
  EXPECT_NEAR(reserve->screenRect().width(), static_cast<float>(c.widthPixels), 0.01f) << "width unchanged";
}

INSTANTIATE_TEST_SUITE_P(Devices, BannerShieldTest,
                         ::testing::Values(BannerCase{1080, 480, 150},  // 360 units wide: 50 units
                                           BannerCase{1600, 160, 90},   // 1600 units wide: 90 units
                                           BannerCase{1152, 160, 90},   // just above 720 units
                                           BannerCase{720, 160, 50}));  // exactly 720 units: the small one

TEST(LoadingOverlayMissingTest, WithoutTheTemplateTheOverlayCallsDoNothing) {
  // Opened before the world, so that the message from the master's creation is caught.
  engine::LogCapture log;
  engine::World world(engine::WorldConfig{.assetRoots = {kFixtures}});
  world.scenes().CreateScene("Gameplay");
  SceneMaster* master = SceneMaster::Instance();
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(LoadingPanel::Instance(), nullptr);
  // Exactly one line, even though the panel was asked for again after the master had failed to
  // build it.
  EXPECT_EQ(log.CountContaining("no template \"LoadingPanel\""), 1);

  // These calls have to cope with a missing panel, and the second of simulated time lets anything
  // they started run.
  master->ShowLoading(3, false);
  master->ShowBannerShield();
  master->HideLoading();
  world.RunSeconds(1);
  EXPECT_EQ(master->loadingPanelObject(), nullptr);
}

TEST(SceneIDTest, EveryScreenIdNamesAScreenAssetOfTheGame) {
  // The fixtures are left out of the roots, so a test screen cannot stand in for one that the game
  // lacks.
  engine::World world(engine::WorldConfig{.assetRoots = {kAssets}});
  // The position is the numeric value of the SceneID, so "Result" at index 3 has to be the
  // enumerator with value 3. A new or moved enumerator needs the same change here and in the loop
  // bound.
  const char* names[] = {"Main", "Gameplay", "Home", "Result", "RewardSkin", "ChestRoom", "Settings", "Shop"};
  for (int i = 0; i < 8; ++i) {
    const auto id = static_cast<SceneID>(i);
    EXPECT_EQ(SceneName(id), names[i]);
    EXPECT_TRUE(world.resources().HasScene(SceneName(id))) << names[i];
  }
  // 8 is one past the last index of the list above, so this asks about an id outside the named
  // screens.
  EXPECT_EQ(SceneName(static_cast<SceneID>(8)), "");
}
