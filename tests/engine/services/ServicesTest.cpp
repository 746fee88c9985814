/*
 * Tests the recording services a world uses by default: each keeps what it was asked, so a test
 * can call through the general interface and then read the record back. The ad service also plays
 * out loads and shows, as set by its behaviour knobs, and queues the notifications until the world
 * runs a frame. The fixture turns each notification into an "Event:adUnit" string, so whole
 * sequences can be compared at once. The last tests replace services, even during delivery, and
 * clear the records.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/services/RecordingAdService.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingHaptics.h"
#include "engine/services/RecordingReachability.h"
#include "engine/services/RecordingScreenCapture.h"
#include "engine/services/RecordingToast.h"
#include "engine/services/RecordingUrlOpener.h"
#include "engine/services/Services.h"
#include "tests/support/Recorded.h"

using namespace engine;

namespace {

class ServicesTest : public ::testing::Test {
 protected:
  // Each handler captures its own event, so the text shows which registration was called. The name
  // table is indexed by the enum's value. A load of unit "x" would be recorded as
  // "InterstitialLoaded:x".
  void SetUp() override {
    world.scenes().CreateScene("Test");
    ads = &recorded::Ads(world);
    for (int i = 0; i < static_cast<int>(AdEvent::Count); ++i) {
      auto event = static_cast<AdEvent>(i);
      ads->SetHandler(event, [this, event](const AdNotification& n) {
        received.push_back(std::string(EnumNamesOf<AdEvent>().names[static_cast<int>(event)]) + ":" + n.adUnitId);
      });
    }
  }
  World world;
  // Borrowed from the world, which owns the service; not to be used after a test has swapped it.
  RecordingAdService* ads = nullptr;
  std::vector<std::string> received;
  const std::string INTER = "0123456789abcdef";
  const std::string REWARD = "fedcba9876543210";
};

}  // namespace

TEST_F(ServicesTest, AdNotificationsArriveOnceInTheNextFrame) {
  ads->SetSdkKey("key");
  ads->Initialize();
  ads->LoadInterstitial(INTER);
  EXPECT_TRUE(received.empty()) << "nothing is delivered inside the call";
  // One notification from Initialize and one from the load. Initialized belongs to no ad unit, so
  // its text below ends at the colon.
  EXPECT_EQ(ads->pendingNotifications(), 2u);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(received, (std::vector<std::string>{"Initialized:", "InterstitialLoaded:" + INTER}));
  world.RunFrames(3);
  EXPECT_EQ(received.size(), 2u);
  EXPECT_TRUE(ads->IsInterstitialReady(INTER));
  EXPECT_EQ(ads->Count("LoadInterstitial"), 1);
  EXPECT_EQ(ads->sdkKey(), "key");
}

TEST_F(ServicesTest, ReRegisteringAHandlerReplacesItAndAHandlersOwnRequestsWaitForTheNextFrame) {
  ads->behaviour.loadsSucceed = false;
  int failures = 0;
  // Registering three times must leave one handler. If handlers added up, the first frame would
  // count 3 failures instead of 1.
  for (int i = 0; i < 3; ++i)  // a controller that registers on every request
    ads->SetHandler(AdEvent::InterstitialLoadFailed, [&](const AdNotification&) {
      ++failures;
      // Called during delivery, this queues another failure. It has to wait for the next frame, or
      // a retry that keeps failing would never let the current frame end.
      ads->LoadInterstitial(INTER);  // retry at once
    });
  ads->LoadInterstitial(INTER);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(failures, 1);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(failures, 2);
  EXPECT_FALSE(ads->IsInterstitialReady(INTER));
}

TEST_F(ServicesTest, TheRecordingAdServicePlaysRewardedAdsByItsKnobs) {
  // Each case pairs the knobs with the full sequence expected, so an extra, missing or misplaced
  // notification fails it. Closing early drops only the reward: the revenue is still paid and the
  // ad still reports that it was hidden.
  struct Case {
    const char* what;
    RecordingAdBehaviour behaviour;
    bool loadFirst;
    std::vector<std::string> expected;
  };
  const std::string R = ":" + REWARD;
  for (const Case& c : {
           Case{"watched to the end",
                {},
                true,
                {"RewardedLoaded" + R, "RewardedDisplayed" + R, "RewardedRevenuePaid" + R, "RewardedRewardReceived" + R,
                 "RewardedHidden" + R}},
           Case{"closed early",
                {.rewardGranted = false},
                true,
                {"RewardedLoaded" + R, "RewardedDisplayed" + R, "RewardedRevenuePaid" + R, "RewardedHidden" + R}},
           Case{"display fails", {.displayFails = true}, true, {"RewardedLoaded" + R, "RewardedDisplayFailed" + R}},
           Case{"never loaded", {}, false, {"RewardedDisplayFailed" + R}},
           Case{"load fails", {.loadsSucceed = false}, true, {"RewardedLoadFailed" + R, "RewardedDisplayFailed" + R}},
       }) {
    received.clear();
    ads->behaviour = c.behaviour;
    // The cases share one service, so the record, the knobs and the readiness are all reset; an ad
    // left ready would spoil the "never loaded" case.
    ads->SetReady(AdKind::Rewarded, REWARD, false);
    if (c.loadFirst) ads->LoadRewardedAd(REWARD);
    // No frame runs between load and show. The load makes the ad ready inside the call and only
    // its notification waits, so one frame then delivers the whole sequence.
    ads->ShowRewardedAd(REWARD);
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(received, c.expected) << c.what;
    EXPECT_FALSE(ads->IsRewardedAdReady(REWARD)) << c.what << ": a shown or failed ad is used up";
  }
}

TEST_F(ServicesTest, AnAdThatStaysUpClosesWhenTheTestSaysSo) {
  ads->behaviour.autoClose = false;
  // Makes the ad ready without a load, so no InterstitialLoaded appears in the record.
  ads->SetReady(AdKind::Interstitial, INTER, true);
  ads->ShowInterstitial(INTER);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(received, (std::vector<std::string>{"InterstitialDisplayed:" + INTER}));
  EXPECT_EQ(ads->showingAdUnit(), INTER);
  EXPECT_TRUE(ads->CloseAd());
  // The first call closed the ad, so a second finds nothing showing and returns false. That makes
  // the result a way to ask whether an ad was up.
  EXPECT_FALSE(ads->CloseAd());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(received.back(), "InterstitialHidden:" + INTER);
}

TEST_F(ServicesTest, TheBannerIsCreatedConfiguredAndShown) {
  ads->CreateBanner("banner0123456789", BannerPosition::BottomCenter);
  ads->SetBannerExtraParameter("banner0123456789", "adaptive_banner", "true");
  ads->SetBannerBackgroundColor("banner0123456789", Color::White());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(received, (std::vector<std::string>{"BannerLoaded:banner0123456789"}));
  // Loading doesn't show the banner. ShowBanner does, and its effect can be read at once, without
  // a frame.
  EXPECT_FALSE(ads->bannerShown());
  ads->ShowBanner("banner0123456789");
  EXPECT_TRUE(ads->bannerShown());
  EXPECT_EQ(ads->bannerParameters().at("adaptive_banner"), "true");
  EXPECT_EQ(ads->bannerBackground(), Color::White());
  EXPECT_EQ(ads->bannerPosition(), BannerPosition::BottomCenter);
}

TEST_F(ServicesTest, TheOtherRecordingServicesKeepWhatTheyWereAskedInOrder) {
  Services& s = world.services();
  s.analytics().LogEvent("win_12");
  s.analytics().LogEvent("level", "number", "12");
  s.remoteAnalytics().LogEvent("Win_Level_12");
  s.haptics().Success();
  s.haptics().Light();
  s.haptics().Light();
  s.toast().Show("No AD available");
  s.urlOpener().Open("https://example.org/app");
  s.screenCapture().CaptureToFile("Screenshots/level_007.png");

  // The recorded helpers give the concrete recording type behind each interface, which is where
  // the kept calls can be read.
  auto& analytics = recorded::Analytics(s);
  ASSERT_EQ(analytics.events().size(), 2u);
  EXPECT_EQ(analytics.names(), (std::vector<std::string>{"win_12", "level"}));
  EXPECT_TRUE(analytics.events()[1].hasParam);
  EXPECT_EQ(analytics.events()[1].param + "=" + analytics.events()[1].value, "number=12");
  auto& remote = recorded::RemoteAnalytics(s);
  EXPECT_EQ(remote.names(), (std::vector<std::string>{"Win_Level_12"})) << "the two services are separate";
  auto& haptics = recorded::Haptics(s);
  EXPECT_EQ(haptics.pulses(), (std::vector<HapticPulse>{HapticPulse::Success, HapticPulse::Light, HapticPulse::Light}));
  EXPECT_EQ(haptics.Count(HapticPulse::Light), 2);
  EXPECT_EQ(recorded::Toast(s).messages(), (std::vector<std::string>{"No AD available"}));
  EXPECT_EQ(recorded::UrlOpener(s).urls(), (std::vector<std::string>{"https://example.org/app"}));
  EXPECT_EQ(recorded::ScreenCapture(s).paths(), (std::vector<std::string>{"Screenshots/level_007.png"}));

  auto& reach = recorded::Reachability(s);
  EXPECT_TRUE(s.reachability().online());
  reach.Set(NetworkReachability::NotReachable);
  EXPECT_FALSE(s.reachability().online());
  // Each call to online() counts as one query and Set counts as none, hence 2.
  EXPECT_EQ(reach.queries(), 2);
}

TEST_F(ServicesTest, TheDependencyCheckAnswersOnALaterFrame) {
  auto& remote = recorded::RemoteAnalytics(world);
  // Set before the request, so the check has a result other than the usual one to hand on. The
  // detail text must come through with the status.
  remote.dependencyResult = {DependencyStatus::Unavailable, "missing"};
  std::vector<std::string> answers;
  remote.CheckAndFixDependencies([&](const DependencyCheckResult& r) {
    answers.push_back(std::string(EnumNamesOf<DependencyStatus>().names[static_cast<int>(r.status)]) + " " + r.detail);
  });
  EXPECT_TRUE(answers.empty());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(answers, (std::vector<std::string>{"Unavailable missing"}));
}

TEST_F(ServicesTest, AServiceCanBeReplacedButNotRemoved) {
  auto replacement = std::make_unique<RecordingToast>();
  // Taken before the move, to prove later that this same object is still installed.
  RecordingToast* raw = replacement.get();
  world.services().SetToast(std::move(replacement));
  world.services().toast().Show("hi");
  EXPECT_EQ(raw->messages().size(), 1u);
  LogCapture cap;
  // A null is refused with an error and the current service stays, so callers can use the
  // reference from toast() without a check.
  world.services().SetToast(nullptr);
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Services: refused to install no toast service; keeping the current one"));
  EXPECT_EQ(&world.services().toast(), raw);
}

TEST_F(ServicesTest, AHandlerMaySwapTheAdServiceWhileItIsBeingDelivered) {
  // Replacing the service from inside its own handler puts both the queue being delivered and the
  // running handler at risk. The load queued after Initialize means that a notification is still
  // waiting when the swap happens.
  ads->SetHandler(AdEvent::Initialized,
                  [this](const AdNotification&) { world.services().SetAds(std::make_unique<RecordingAdService>()); });
  ads->Initialize();
  ads->LoadInterstitial(INTER);
  world.RunFrame(1.0 / 60);  // must not touch the old service after it is gone
  EXPECT_NE(&world.services().ads(), ads);
}

TEST(Services, ForgetRecordedEmptiesWhatTheHeadlessServicesKept) {
  engine::World w;
  engine::Services& s = w.services();
  s.analytics().LogEvent("level_start");
  s.haptics().Play(engine::HapticPulse::Light);
  s.toast().Show("hello");
  s.ads().LoadInterstitial("unit");
  s.screenCapture().CaptureToFile("shot.png");
  s.ForgetRecorded();
  // A dynamic_cast to a reference throws when the type doesn't match, so this also fails if a new
  // world's defaults stop being the recording services.
  EXPECT_TRUE(dynamic_cast<engine::RecordingAnalytics&>(s.analytics()).events().empty());
  EXPECT_TRUE(dynamic_cast<engine::RecordingHaptics&>(s.haptics()).pulses().empty());
  EXPECT_TRUE(dynamic_cast<engine::RecordingToast&>(s.toast()).messages().empty());
  EXPECT_TRUE(dynamic_cast<engine::RecordingAdService&>(s.ads()).calls().empty());
  EXPECT_TRUE(dynamic_cast<engine::RecordingScreenCapture&>(s.screenCapture()).paths().empty());
}
