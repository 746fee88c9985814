/*
 * Drives the ad controller in a headless World and checks the calls it makes on the recording ad
 * service, the lines it logs and the answers it gives to reward callbacks. A test calls Init and
 * then runs a frame, because the service's confirmation and load results reach the controller only
 * while frames run. After that it either lets the service act by itself, as set through its
 * behaviour and SetReady, or raises a notification by hand. Two clocks matter: RunUntil follows
 * real time for the interval between interstitials, while retries of failed loads wait on game
 * time. Call counts add up over a whole test, so later steps compare against a count taken just
 * before.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "AdsTestWorld.h"
#include "engine/io/Resources.h"
#include "game/frame/LoadingPanel.h"
#include "game/frame/SceneMaster.h"
#include "game/persistence/Profile.h"
#include "game/services/AdSdkKey.h"
#include "game/services/AdsSetting.h"

using engine::AdEvent;
using engine::AdKind;
using engine::LogLevel;

TEST_F(AdsTest, InitStartsTheServiceAndLoadsBothKindsOnceItIsConfirmed) {
  ads->Init();
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : " + interstitialUnit()));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Ad unit id is " + rewardedUnit()));
  EXPECT_TRUE(service().initializeCalled());
  // Both loads are counted while initialized() is still false: Init itself requests them, and the
  // confirmation comes with a later frame.
  EXPECT_EQ(service().Count("LoadInterstitial"), 1);
  EXPECT_EQ(service().Count("LoadRewardedAd"), 1);
  EXPECT_FALSE(ads->initialized());

  ads->Init();  // before the service confirmed: the whole start-up again
  EXPECT_EQ(service().Count("Initialize"), 2);
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(ads->initialized());
  // Once confirmed, Init does nothing more. Both counts stay at 2, one for each of the two calls
  // made before the confirmation.
  ads->Init();
  EXPECT_EQ(service().Count("Initialize"), 2);
  EXPECT_EQ(service().Count("LoadInterstitial"), 2);
}

TEST_F(AdsTest, RepeatedRequestsStillHandleEachNotificationOnce) {
  ads->Init();
  world.RunFrame(1.0 / 60);
  // If a request registered its handlers again, the single failure raised below would be counted
  // several times and the attempt counters would pass 1.
  for (int i = 0; i < 4; ++i) {
    ads->RequestInterstitial();
    ads->RequestRewardAd();
  }
  world.RunFrame(1.0 / 60);
  Raise(AdEvent::InterstitialLoadFailed, "No fill");
  Raise(AdEvent::RewardedLoadFailed, "No fill");
  EXPECT_EQ(ads->retryAttempt(), 1);
  EXPECT_EQ(ads->retryAttempRewarded(), 1);
}

TEST_F(AdsTest, TheControllerHandlesEveryAdNotificationAndLetsGoOfThemWhenDestroyed) {
  ads->Init();
  const auto first = static_cast<int>(AdEvent::Initialized);
  const auto last = static_cast<int>(AdEvent::RewardedRewardReceived);
  // The loop steps through the enumerators by value, so it covers whatever lies between these two.
  // An event added in between must be handled by the controller, or this loop fails.
  for (int e = first; e <= last; ++e) EXPECT_TRUE(service().HasHandler(static_cast<AdEvent>(e))) << e;
  engine::Destroy(ads->gameObject());
  world.RunFrame(1.0 / 60);
  for (int e = first; e <= last; ++e) EXPECT_FALSE(service().HasHandler(static_cast<AdEvent>(e))) << e;
}

TEST_F(AdsTest, TheSettingsComeFromTheAdssetingAssetWithUnitsOfSixteenHexDigits) {
  const AdsSetting* asset = world.resources().Load<AdsSetting>("Adsseting");
  ASSERT_NE(asset, nullptr);
  ads->Init();
  // Compares addresses: the controller hands out the loaded asset itself, not a copy of it.
  EXPECT_EQ(&ads->Setting(), asset);
  for (const std::string* id : {&asset->InterstitialAdUnitId, &asset->RewardedAdUnitId, &asset->BannerAdUnitId})
    EXPECT_TRUE(AdsSetting::IsValidUnitId(*id)) << *id;
  // Fifteen digits, one short; the next one has sixteen characters but ends in g, which is no hex
  // digit.
  EXPECT_FALSE(AdsSetting::IsValidUnitId("4f1c2a9b7d3e8a6"));
  EXPECT_FALSE(AdsSetting::IsValidUnitId("4f1c2a9b7d3e8a6g"));
}

TEST(AdsSettingMissing, AWorldWithoutTheAssetUsesBuiltInDefaultsOfTheSameForm) {
  // The fixture's world finds the real asset, so this test builds its own over another root. The
  // order is the fixture's: world, scene, then the controller.
  engine::World world(engine::WorldConfig{
      .assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/services/fixtures/NoSettings"}});
  world.scenes().CreateScene("Gameplay");
  engine::LogCapture log;
  Ads* ads = Ads::Instance();
  ads->Init();
  const AdsSetting& s = ads->Setting();
  // The same address from both calls shows that the defaults are built once and kept, not made
  // anew for each caller.
  EXPECT_EQ(&s, &LoadAdsSetting()) << "one default per World";
  for (const std::string* id : {&s.InterstitialAdUnitId, &s.RewardedAdUnitId, &s.BannerAdUnitId})
    EXPECT_TRUE(AdsSetting::IsValidUnitId(*id)) << *id;
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : " + s.InterstitialAdUnitId));
}

// ---- Interstitials ----

TEST_F(AdsTest, InterstitialsWaitThirtySecondsAfterStartUp) {
  ads->Init();
  // Ten seconds lie inside the wait and 31 just past it. The ad is already loaded, so only the
  // interval can refuse the first call.
  RunUntil(10);
  ads->ShowInterstitial("none");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Interstitial ad not valid to be shown"));
  EXPECT_EQ(service().Count("ShowInterstitial"), 0);

  RunUntil(31);
  log.Clear();
  ads->ShowInterstitial("none");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Interstitial ad is ready"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Interstitial showingn"));
  EXPECT_EQ(service().Count("ShowInterstitial"), 1);
}

TEST_F(AdsTest, ARewardedAdHoldsInterstitialsBackForAnotherThirtySeconds) {
  ads->Init();
  // At 100 s the start-up wait is long over. The rewarded ad starts a new one that ends at about
  // 130 s, so 129 is refused and 131 passes; the second on either side absorbs the frames the ad
  // needs to close.
  RunUntil(100);
  int calls = 0;
  ads->ShowRewardedAd([&](bool) { ++calls; }, "");
  world.RunFrames(2);  // the ad closes; a new rewarded ad and the interstitial stay loaded
  RunUntil(129);
  ads->ShowInterstitial("none");
  EXPECT_EQ(service().Count("ShowInterstitial"), 0);
  RunUntil(131);
  ads->ShowInterstitial("none");
  EXPECT_EQ(service().Count("ShowInterstitial"), 1);
  EXPECT_EQ(calls, 1);
}

TEST_F(AdsTest, AVipPlayerNeverSeesAnInterstitial) {
  ads->Init();
  Profile::Instance()->SetVIP(true);
  // Past the thirty seconds, so that VIP status is the only rule left to stop the ad.
  RunUntil(40);
  log.Clear();
  ads->ShowInterstitial("none");
  EXPECT_TRUE(log.Has(LogLevel::Error, "Zentrik VIP"));
  EXPECT_EQ(log.CountContaining("Ads : "), 0);
  EXPECT_EQ(service().Count("ShowInterstitial"), 0);
  // The VIP check comes first: the service isn't even asked whether an ad is ready, and none of
  // the usual lines is logged.
  EXPECT_EQ(service().Count("IsInterstitialReady"), 0);
}

TEST_F(AdsTest, WithNoInterstitialReadyAnOnlineDeviceRequestsOneAndReportsIt) {
  ads->Init();
  RunUntil(40);
  service().SetReady(AdKind::Interstitial, interstitialUnit(), false);
  // Init has already loaded once, so the request is measured as one more than this count.
  const int loads = service().Count("LoadInterstitial");
  ads->ShowInterstitial("none");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Interstitial not ready"));
  EXPECT_EQ(service().Count("LoadInterstitial"), loads + 1);
  EXPECT_EQ(analytics().Count("attemp_request_interstitial"), 1);

  reachability().Set(engine::NetworkReachability::NotReachable);
  // Readiness is forced off again so that this call differs from the one above only in
  // reachability.
  service().SetReady(AdKind::Interstitial, interstitialUnit(), false);
  ads->ShowInterstitial("none");
  EXPECT_EQ(service().Count("LoadInterstitial"), loads + 1) << "offline: no request";
  EXPECT_EQ(analytics().Count("attemp_request_interstitial"), 1);
}

TEST_F(AdsTest, ShowIfReadySkipsTheRulesAndOtherwiseRequests) {
  ads->Init();
  world.RunFrame(1.0 / 60);
  // VIP status and a clock only one frame past start-up would each stop ShowInterstitial;
  // ShowInterstitialIfReady looks at neither.
  Profile::Instance()->SetVIP(true);
  ads->ShowInterstitialIfReady();
  EXPECT_EQ(service().Count("ShowInterstitial"), 1) << "neither VIP nor the interval hold it back";
  world.RunFrame(1.0 / 60);
  service().SetReady(AdKind::Interstitial, interstitialUnit(), false);
  const int loads = service().Count("LoadInterstitial");
  ads->ShowInterstitialIfReady();
  EXPECT_EQ(service().Count("LoadInterstitial"), loads + 1);
}

TEST_F(AdsTest, ClosingOrFailingToShowLoadsTheNextAdAndHidesTheLoadingOverlay) {
  ads->Init();
  world.RunFrame(1.0 / 60);
  SceneMaster* master = SceneMaster::Instance();
  master->ShowLoading(10, false);
  Raise(AdEvent::InterstitialDisplayFailed, "Display failed");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Interstitial ad failed Display failed"));
  world.RunSeconds(0.3);
  EXPECT_FALSE(LoadingPanel::Instance()->gameObject().activeSelf());

  struct Case {
    AdEvent event;
    const char* loadCall;
  };
  // The overlay is put up anew for each case because the case before took it down. The load count
  // is also read anew, since two of the cases add to the same LoadRewardedAd count.
  for (const Case& c :
       {Case{AdEvent::InterstitialHidden, "LoadInterstitial"}, Case{AdEvent::RewardedHidden, "LoadRewardedAd"},
        Case{AdEvent::RewardedDisplayFailed, "LoadRewardedAd"}}) {
    master->ShowLoading(10, false);
    const int loads = service().Count(c.loadCall);
    Raise(c.event);
    EXPECT_EQ(service().Count(c.loadCall), loads + 1) << c.loadCall;
    world.RunSeconds(0.3);
    EXPECT_FALSE(LoadingPanel::Instance()->gameObject().activeSelf()) << c.loadCall;
  }
}

// ---- Retries ----

namespace {

// One ad kind for the retry tests: the name under which the service counts its load call, and the
// kind that selects the matching controller counter and load method.
struct RetryCase {
  const char* loadCall;
  AdKind kind;
};

class AdsRetryTest : public AdsTest, public ::testing::WithParamInterface<RetryCase> {
 protected:
  // Game time of each load call of the kind from now until count calls were seen in all.
  std::vector<double> LoadTimes(int count, const std::function<void(int)>& onCall = {}) {
    std::vector<double> times;
    // count includes the calls made before this one, but their times aren't returned. With one
    // call already made by Init and a count of 8, seven times come back.
    int seen = service().Count(GetParam().loadCall);
    while (seen < count) {
      world.RunFrame(1.0 / 60);
      int now = service().Count(GetParam().loadCall);
      // Each call gets its own entry and its own onCall with its running number, even if one frame
      // brought several.
      for (; seen < now; ++seen) {
        times.push_back(world.time().time);
        if (onCall) onCall(seen + 1);
      }
      // Ends the loop if the controller stops retrying; the caller's size check then fails instead
      // of the test hanging. The longest wait expected here is 190 s in all.
      if (world.time().time > 1000) break;
    }
    return times;
  }
  int Failures() const {
    return GetParam().kind == AdKind::Interstitial ? ads->retryAttempt() : ads->retryAttempRewarded();
  }
};

// Differences between neighbours: n times give n - 1 gaps, and none or one time gives an empty
// list.
std::vector<double> Gaps(const std::vector<double>& t) {
  std::vector<double> g;
  for (size_t i = 1; i < t.size(); ++i) g.push_back(t[i] - t[i - 1]);
  return g;
}

}  // namespace

TEST_P(AdsRetryTest, FailedLoadsAreRetriedAfterTwoToSixtyFourSecondsAndASuccessResetsTheWait) {
  service().behaviour.loadsSucceed = false;
  ads->Init();
  ASSERT_EQ(service().Count(GetParam().loadCall), 1);
  // The seventh failure waits 64 s again; then a load succeeds.
  std::vector<double> times = LoadTimes(8, [&](int n) {
    // The seventh call's result is already settled as a failure when this runs, so the switch
    // affects the eighth. Switching at 6 would end the retries one call early.
    if (n == 7) service().behaviour.loadsSucceed = true;
  });
  // Init made the first call at time 0, before LoadTimes began to watch. With it in front, the
  // eight calls give the seven gaps expected.
  times.insert(times.begin(), 0.0);
  const std::vector<double> expected = {2, 4, 8, 16, 32, 64, 64};
  const std::vector<double> gaps = Gaps(times);
  ASSERT_EQ(gaps.size(), expected.size());
  // Retries can only fire on a frame, so each gap may run over by a frame or so; 0.05 s is three
  // frames at 60 per second.
  for (size_t i = 0; i < gaps.size(); ++i) EXPECT_NEAR(gaps[i], expected[i], 0.05) << "retry " << i + 1;
  // The eighth load's success is delivered in these frames and sets the failure counter back to 0.
  world.RunFrames(2);
  EXPECT_EQ(Failures(), 0);

  service().behaviour.loadsSucceed = false;
  if (GetParam().kind == AdKind::Interstitial)
    ads->LoadInterstitial();
  else
    ads->LoadRewardedAd();
  const double failedAt = world.time().time;
  // The load just requested is already counted, so one more is the first retry. It comes after 2
  // s; without the reset it would take 64.
  std::vector<double> next = LoadTimes(service().Count(GetParam().loadCall) + 1);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_NEAR(next[0] - failedAt, 2, 0.05);
}

TEST_P(AdsRetryTest, ARetryWaitsOnTheGameClock) {
  service().behaviour.loadsSucceed = false;
  ads->Init();
  // Delivers the failure of Init's load, which starts the two-second wait. The count taken next
  // therefore holds no retry yet.
  world.RunFrame(1.0 / 60);
  const int loads = service().Count(GetParam().loadCall);
  engine::Time::SetTimeScale(0);
  // Five times the wait passes with game time standing still, and no load may come of it. Once the
  // scale is 1 again, 2.1 s are enough.
  world.RunSeconds(10);
  EXPECT_EQ(service().Count(GetParam().loadCall), loads);
  engine::Time::SetTimeScale(1);
  world.RunSeconds(2.1);
  EXPECT_EQ(service().Count(GetParam().loadCall), loads + 1);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, AdsRetryTest,
                         ::testing::Values(RetryCase{"LoadInterstitial", AdKind::Interstitial},
                                           RetryCase{"LoadRewardedAd", AdKind::Rewarded}),
                         [](const auto& info) { return std::string(info.param.loadCall).substr(4); });

TEST(AdsRetryDelay, IsTwoToTheFailureCountCappedAtSixtyFour) {
  const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
  // For example, 3 failures give 8 s and 6 give 64; 7 would give 128 and is capped. Powers of two
  // are exact in a float, so plain equality works.
  for (int n = 1; n <= 8; ++n) EXPECT_EQ(Ads::RetryDelay(n), expected[n - 1]) << n;
}

// ---- Rewarded ads ----

TEST_F(AdsTest, WithNoRewardedAdReadyTheCallbackHearsFalseBeforeTheCallReturns) {
  ads->Init();
  world.RunFrame(1.0 / 60);
  service().SetReady(AdKind::Rewarded, rewardedUnit(), false);
  const int loads = service().Count("LoadRewardedAd");
  std::vector<bool> answers;
  ads->ShowRewardedAd([&](bool granted) { answers.push_back(granted); }, "coin_in_shop");
  // No frame has run since the call, so the answer was given inside it. The frames further down
  // show that no second one follows.
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_EQ(service().Count("ShowRewardedAd"), 0);
  EXPECT_EQ(service().Count("LoadRewardedAd"), loads + 1);
  EXPECT_EQ(analytics().Count("attemp_request_reward"), 1);
  EXPECT_EQ(toast().messages(), std::vector<std::string>{"No AD available"});
  world.RunFrames(3);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(AdsTest, ARewardIsGrantedOnceWhenWatchedAndNeverWhenClosedEarly) {
  ads->Init();
  world.RunFrame(1.0 / 60);
  int granted = 0;
  // The weights tell the answers apart in one sum: a grant adds 1 and a refusal 100 here, 10 and
  // 1000 for the second ad. A final 1 means one grant and then no answer at all, not even false.
  ads->ShowRewardedAd([&](bool g) { granted += g ? 1 : 100; }, "");
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Rewarded ad is ready"));
  EXPECT_EQ(granted, 0) << "the reward arrives with the service's notification";
  world.RunFrames(3);
  EXPECT_EQ(granted, 1);
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Rewarded ad is Closed now"));

  service().behaviour.rewardGranted = false;
  // Gives the next rewarded ad a frame in which to load before it is shown.
  world.RunFrame(1.0 / 60);
  ads->ShowRewardedAd([&](bool g) { granted += g ? 10 : 1000; }, "");
  world.RunFrames(3);
  EXPECT_EQ(granted, 1);
}

TEST_F(AdsTest, ARewardCallbackMayStartTheNextRewardedAd) {
  ads->Init();
  world.RunFrame(1.0 / 60);
  // Keeps the first ad open after its reward, so the callback runs and starts another ad while the
  // first hasn't closed yet.
  service().behaviour.autoClose = false;
  int second = 0;
  ads->ShowRewardedAd(
      [&](bool) {
        // The first ad used up the loaded one and its successor is only requested on closing, so
        // the callback makes the unit ready by hand.
        service().SetReady(AdKind::Rewarded, rewardedUnit(), true);
        service().behaviour.autoClose = true;
        ads->ShowRewardedAd([&](bool g) { second += g ? 1 : 0; }, "");
      },
      "");
  world.RunFrame(1.0 / 60);
  ASSERT_TRUE(service().CloseAd());
  world.RunFrames(4);
  // If the controller cleared its stored callback after calling it, it would drop the one
  // registered from inside, and second would stay 0.
  EXPECT_EQ(second, 1) << "the new callback survives the end of the first reward";
}

// ---- The SDK key ----

namespace {

// 43 + 20 + 12 + 11 = 86 characters, drawn from all the allowed groups: small and capital letters,
// digits, dash and underscore.
const std::string kKey = std::string(43, 'a') + std::string(20, 'Z') + "0123456789-_" + std::string(11, 'q');

// Sets the key variable for the length of a scope and removes it at the end, so that later tests
// in the same process don't pick it up. It must exist before Init, which reads the key.
struct EnvVar {
  explicit EnvVar(const std::string& value) { setenv(AdSdkKey::ENV_VAR, value.c_str(), 1); }
  ~EnvVar() { unsetenv(AdSdkKey::ENV_VAR); }
};

void WriteKeyFile(const engine::World& w, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is in the file before
  // the test goes on to Init.
  std::ofstream(std::filesystem::path(w.dataDir()) / AdSdkKey::FILE_NAME) << text;
}

}  // namespace

TEST(AdSdkKey, AKeyIsEightySixLettersDigitsDashesOrUnderscores) {
  ASSERT_EQ(kKey.size(), 86u);
  EXPECT_TRUE(AdSdkKey::IsValid(kKey));
  EXPECT_FALSE(AdSdkKey::IsValid(kKey.substr(1)));
  // Again 86 long, so only the exclamation mark can make it fail; the line above is one character
  // short.
  EXPECT_FALSE(AdSdkKey::IsValid(kKey.substr(1) + "!"));
  EXPECT_FALSE(AdSdkKey::IsValid(""));
}

TEST_F(AdsTest, TheKeyComesFromTheDataFolderAndIsNeverLogged) {
  // The line break at the end of the file must not reach the service, which is expected to get
  // exactly kKey.
  WriteKeyFile(world, kKey + "\n");
  ads->Init();
  EXPECT_EQ(service().sdkKey(), kKey);
  for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(kKey), std::string::npos) << line.text;
}

TEST_F(AdsTest, TheEnvironmentKeyWinsOverTheFile) {
  const std::string other = std::string(86, 'x');
  // The file holds a valid key too, so the environment wins by rank and not because the other was
  // refused.
  WriteKeyFile(world, kKey);
  EnvVar env(other);
  ads->Init();
  EXPECT_EQ(service().sdkKey(), other);
}

TEST_F(AdsTest, AMalformedKeyIsReportedWithoutItsTextAndNotPassedOn) {
  const std::string secretish = "not-a-key-but-private";
  WriteKeyFile(world, secretish);
  ads->Init();
  EXPECT_EQ(service().Count("SetSdkKey"), 0);
  EXPECT_EQ(log.CountContaining("SDK key from the file"), 1);
  for (const engine::LogLine& line : log.Lines()) EXPECT_EQ(line.text.find(secretish), std::string::npos) << line.text;
}

TEST_F(AdsTest, WithoutAKeyTheControllerSaysSoOnceAndStartsAnyway) {
  ads->Init();
  // Not confirmed yet, so the start-up runs a second time, as the two Initialize calls show, but
  // the missing key is mentioned only once.
  ads->Init();
  EXPECT_EQ(service().Count("SetSdkKey"), 0);
  EXPECT_EQ(service().Count("Initialize"), 2);
  EXPECT_EQ(log.CountContaining("no SDK key configured"), 1);
}
