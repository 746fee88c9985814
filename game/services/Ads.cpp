/*
 * Requests interstitial and rewarded ads from the world's ad service and shows them when asked.
 * Init loads the settings, connects the handlers and makes the first requests; after that the
 * service's notifications drive the cycle: a closed ad, or one that failed to display, leads to
 * the next load, and a failed load is retried after a growing delay. Each kind of ad counts its
 * own failures. The registration flags keep each handler table from being connected twice and tell
 * the teardown which tables to clear.
 */
#include "game/services/Ads.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/services/Services.h"
#include "engine/tween/Tween.h"
#include "game/frame/SceneMaster.h"
#include "game/frame/Utils.h"
#include "game/persistence/Profile.h"
#include "game/services/AdSdkKey.h"
#include "game/services/AdSlots.h"
#include "game/services/Analytics.h"

namespace {

// Looked up on each use, so it is the service of the world current at that moment.
engine::AdService& Service() { return engine::World::Current().services().ads(); }

float Now() { return engine::Time::realtimeSinceStartup(); }

using engine::AdEvent;

// In these tables each row fills one of the two method columns: failures get the error text, other
// events get no argument.
constexpr AdSlot<Ads> INIT_SLOTS[] = {
    {AdEvent::Initialized, &Ads::OnSdkInitialized, nullptr},
};

constexpr AdSlot<Ads> INTERSTITIAL_SLOTS[] = {
    {AdEvent::InterstitialLoaded, &Ads::OnInterstitialLoadedEvent, nullptr},
    {AdEvent::InterstitialLoadFailed, nullptr, &Ads::OnInterstitialLoadFailedEvent},
    {AdEvent::InterstitialDisplayed, &Ads::OnInterstitialDisplayedEvent, nullptr},
    {AdEvent::InterstitialClicked, &Ads::OnInterstitialClickedEvent, nullptr},
    {AdEvent::InterstitialHidden, &Ads::OnInterstitialHiddenEvent, nullptr},
    {AdEvent::InterstitialDisplayFailed, nullptr, &Ads::OnInterstitialAdFailedToDisplayEvent},
};

constexpr AdSlot<Ads> REWARDED_SLOTS[] = {
    {AdEvent::RewardedLoaded, &Ads::OnRewardedAdLoadedEvent, nullptr},
    {AdEvent::RewardedLoadFailed, nullptr, &Ads::OnRewardedAdLoadFailedEvent},
    {AdEvent::RewardedDisplayed, &Ads::OnRewardedAdDisplayedEvent, nullptr},
    {AdEvent::RewardedClicked, &Ads::OnRewardedAdClickedEvent, nullptr},
    {AdEvent::RewardedRevenuePaid, &Ads::OnRewardedAdRevenuePaidEvent, nullptr},
    {AdEvent::RewardedHidden, &Ads::OnRewardedAdHiddenEvent, nullptr},
    {AdEvent::RewardedDisplayFailed, nullptr, &Ads::OnRewardedAdFailedToDisplayEvent},
    {AdEvent::RewardedRewardReceived, &Ads::OnRewardedAdReceivedRewardEvent, nullptr},
};

}  // namespace

// The wait doubles with each failure in a row, up to a cap: 1 gives 2 s, 3 gives 8 s, 6 or more
// give 64 s. Callers count the failure before asking, so the shortest wait in use is 2 s.
float Ads::RetryDelay(int failures) { return std::pow(2.0f, static_cast<float>(std::min(6, std::max(0, failures)))); }

const AdsSetting& Ads::Setting() const {
  if (const AdsSetting* s = adsSetting.Get()) return *s;
  // Before Init (a show or load called first): the defaults, as a configuration made without
  // the asset would carry.
  return LoadAdsSetting();
}

void Ads::LoadSetting() { adsSetting = &LoadAdsSetting(); }

void Ads::Init() {
  // The flag is set by the service's Initialized notification, not here. A second Init before that
  // notification repeats the start-up, and the guards in InternalInit keep the repeat from
  // connecting handlers or reading the key twice.
  if (initializedFlag) return;
  LoadSetting();
  engine::Log::Info("Ads : " + Setting().InterstitialAdUnitId);
  InternalInit();
}

void Ads::InternalInit() {
  engine::AdService& service = Service();
  // Connected ahead of Initialize, so the notification is caught even if it arrives during that
  // call.
  if (!initHandlerRegistered) {
    ConnectAdSlots<Ads>(service, *this, INIT_SLOTS);
    initHandlerRegistered = true;
  }
  // Read (and a bad key reported) once: a retried start-up must not say it again.
  if (!keyReported) {
    keyReported = true;
    bool configured = false;
    sdkKey = AdSdkKey::Load(engine::World::Current().dataDir(), &configured);
    // A malformed key counts as configured and Load has already reported it, so this message is
    // for a missing key only.
    if (!configured)
      engine::Log::Info(std::string("Ads : no SDK key configured (") + AdSdkKey::ENV_VAR + " or " +
                        AdSdkKey::FILE_NAME + " in the data folder); the house ad network needs none");
  }
  // Handed over before Initialize, and again from the stored copy when the start-up is repeated.
  if (!sdkKey.empty()) service.SetSdkKey(sdkKey);
  service.Initialize();
  // The first requests go out without waiting for the Initialized notification.
  RequestInterstitial();
  RequestRewardAd();
  // The interval counts from here, so ShowInterstitial refuses calls until
  // interstitialIntervalTime seconds have passed.
  interstitialTime = Now();
}

void Ads::OnSdkInitialized() { initializedFlag = true; }

// ---- Interstitials ----

void Ads::RegisterInterstitialHandlers() {
  // Each request passes through here, but the table is connected once.
  if (interstitialHandlersRegistered) return;
  interstitialHandlersRegistered = true;
  ConnectAdSlots<Ads>(Service(), *this, INTERSTITIAL_SLOTS);
}

// Used where the handlers may not be connected yet; the handlers themselves call LoadInterstitial
// directly.
void Ads::RequestInterstitial() {
  RegisterInterstitialHandlers();
  LoadInterstitial();
}

void Ads::LoadInterstitial() { Service().LoadInterstitial(Setting().InterstitialAdUnitId); }

void Ads::OnInterstitialLoadedEvent() {
  engine::Log::Info("Ads : Interstitial ad loaded");
  // A success ends the run of failures, so the next failed load waits 2 s again.
  retryAttemptCount = 0;
}

void Ads::OnInterstitialLoadFailedEvent(const std::string& error) {
  (void)error;
  HideLoading();
  ++retryAttemptCount;
  // The controller may be destroyed during the wait; the Ref then comes back empty and nothing is
  // loaded.
  engine::Ref<Ads> self(this);
  engine::Tween::DelayedCall(gameObject(), RetryDelay(retryAttemptCount), [self] {
    if (Ads* a = self.Get()) a->LoadInterstitial();
  });
}

void Ads::OnInterstitialDisplayedEvent() { HideLoading(); }

void Ads::OnInterstitialClickedEvent() {}

// The ad just closed is used up, so the next one is loaded at once to be ready for a later call.
void Ads::OnInterstitialHiddenEvent() {
  HideLoading();
  LoadInterstitial();
}

// Reloads without delay and leaves the retry count alone; only failed loads lengthen the wait.
void Ads::OnInterstitialAdFailedToDisplayEvent(const std::string& error) {
  engine::Log::Info("Ads : Interstitial ad failed " + error);
  HideLoading();
  LoadInterstitial();
}

void Ads::ShowInterstitial(const std::string& placement) {
  (void)placement;
  Profile* profile = Profile::Instance();
  // A VIP player gets no interstitial from this call; a missing profile counts as not VIP.
  if (profile && profile->VIP()) {
    engine::Log::Error("Zentrik VIP");
    return;
  }
  // With an interval of 30 and a mark at 100 s, calls before 130 s are refused.
  if (Now() - interstitialTime < static_cast<float>(interstitialIntervalTime)) {
    engine::Log::Info("Ads : Interstitial ad not valid to be shown");
    return;
  }
  engine::AdService& s = Service();
  const std::string& unit = Setting().InterstitialAdUnitId;
  if (s.IsInterstitialReady(unit)) {
    engine::Log::Info("Ads : Interstitial ad is ready");
    engine::Log::Info("Ads : Interstitial showingn");
    s.ShowInterstitial(unit);
    return;
  }
  engine::Log::Info("Ads : Interstitial not ready");
  // This call shows nothing even if the load succeeds; the ad is for a later call. Offline, no
  // request is made.
  if (engine::World::Current().services().reachability().online()) {
    RequestInterstitial();
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("attemp_request_interstitial");
  }
}

// Checks neither VIP nor the interval, unlike ShowInterstitial; with nothing ready, the call
// becomes a request.
void Ads::ShowInterstitialIfReady() {
  engine::AdService& s = Service();
  const std::string& unit = Setting().InterstitialAdUnitId;
  if (s.IsInterstitialReady(unit))
    s.ShowInterstitial(unit);
  else
    RequestInterstitial();
}

// ---- Rewarded ads ----

void Ads::RegisterRewardedHandlers() {
  if (rewardedHandlersRegistered) return;
  rewardedHandlersRegistered = true;
  ConnectAdSlots<Ads>(Service(), *this, REWARDED_SLOTS);
}

void Ads::RequestRewardAd() {
  RegisterRewardedHandlers();
  LoadRewardedAd();
}

void Ads::LoadRewardedAd() {
  const std::string& unit = Setting().RewardedAdUnitId;
  engine::Log::Info("Ads : Ad unit id is " + unit);
  Service().LoadRewardedAd(unit);
}

// Separate from the interstitial count, so trouble with one kind of ad does not slow the retries
// of the other.
void Ads::OnRewardedAdLoadedEvent() { retryAttempRewardedCount = 0; }

void Ads::OnRewardedAdLoadFailedEvent(const std::string& error) {
  (void)error;
  HideLoading();
  ++retryAttempRewardedCount;
  engine::Ref<Ads> self(this);
  engine::Tween::DelayedCall(gameObject(), RetryDelay(retryAttempRewardedCount), [self] {
    if (Ads* a = self.Get()) a->LoadRewardedAd();
  });
}

void Ads::OnRewardedAdDisplayedEvent() {}
void Ads::OnRewardedAdClickedEvent() {}
void Ads::OnRewardedAdRevenuePaidEvent() {}

void Ads::OnRewardedAdHiddenEvent() {
  HideLoading();
  LoadRewardedAd();
}

void Ads::OnRewardedAdFailedToDisplayEvent(const std::string& error) {
  (void)error;
  HideLoading();
  LoadRewardedAd();
}

void Ads::OnRewardedAdReceivedRewardEvent() {
  engine::Log::Info("Ads : Rewarded ad is Closed now");
  // Taken out before the call: a callback that starts another rewarded ad keeps its own.
  std::function<void(bool)> callback = std::move(RewardCallback);
  // A moved-from std::function has an unspecified value, so it is cleared explicitly; a repeated
  // reward notification then finds nothing to call.
  RewardCallback = nullptr;
  if (callback) callback(true);
  HideLoading();
}

void Ads::ShowRewardedAd(std::function<void(bool)> callback, const std::string& placementName) {
  (void)placementName;
  // Off the phone the ad is not skipped with an immediate reward: the desktop build has its own
  // ad network (the house ads drawn in the game's window), so a player earns a reward here the
  // same way as on a phone, by watching a real rewarded ad to its end.
  engine::AdService& s = Service();
  const std::string& unit = Setting().RewardedAdUnitId;
  // With no ad ready the callback gets false at once and is not kept for the ad being requested.
  if (!s.IsRewardedAdReady(unit)) {
    RequestRewardAd();
    if (callback) callback(false);
    if (Analytics* analytics = Analytics::Instance()) analytics->LogEvent("attemp_request_reward");
    Zentrik::Utils::Toast("No AD available");
    return;
  }
  engine::Log::Info("Ads : Rewarded ad is ready");
  s.ShowRewardedAd(unit);
  RewardCallback = std::move(callback);
  // A rewarded ad restarts the interval, so ShowInterstitial does not follow it straight away with
  // another ad.
  interstitialTime = Now();
}

void Ads::HideLoading() {
  if (SceneMaster* master = SceneMaster::Instance()) master->HideLoading();
}

void Ads::OnSingletonDestroy() {
  // The world may already be gone when the singleton is destroyed; then there is no service left
  // to clear.
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return;
  // Handlers hold a reference to this controller and do nothing once it is gone; removing them
  // keeps the service from calling into a dead controller's slots at all.
  engine::AdService& s = world->services().ads();
  // Only tables this controller connected are cleared, so one that never started leaves the
  // service's handlers alone.
  if (initHandlerRegistered) DisconnectAdSlots<Ads>(s, INIT_SLOTS);
  if (interstitialHandlersRegistered) DisconnectAdSlots<Ads>(s, INTERSTITIAL_SLOTS);
  if (rewardedHandlersRegistered) DisconnectAdSlots<Ads>(s, REWARDED_SLOTS);
}
