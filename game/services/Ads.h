// Ads: the ad controller. It initialises the World's ad service, keeps one interstitial and one
// rewarded ad loaded (retrying failed loads after 2, 4, ... 64 s of game time, as delayed calls
// bound to its own object), decides whether an interstitial may be shown (VIP, 30 s interval)
// and hands rewards to the caller of ShowRewardedAd. A Singleton on a persistent object; it
// registers its handlers with the service once and removes them when destroyed.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Ref.h"
#include "game/frame/Singleton.h"
#include "game/services/AdsSetting.h"

class Ads : public Singleton<Ads> {
  ENGINE_COMPONENT(Ads)
 public:
  // Seconds after the n-th consecutive failed load before the next try: 2^min(6, n).
  static float RetryDelay(int failures);

  // Initialises the service and starts loading both ad kinds; repeated calls after the service
  // reported its initialisation do nothing.
  void Init();
  // Shows an interstitial unless the player is VIP or less than InterstitialIntervalTime real
  // seconds passed since InterstitialTime; requests one when none is ready (and online).
  void ShowInterstitial(const std::string& placement);
  // Shows a ready interstitial without the VIP and interval rules, else requests one.
  void ShowInterstitialIfReady();
  // Makes sure the interstitial handlers are registered, then loads one.
  void RequestInterstitial();
  void LoadInterstitial();
  // Makes sure the rewarded handlers are registered, then loads one.
  void RequestRewardAd();
  void LoadRewardedAd();
  // Shows a rewarded ad; callback(true) once the reward is granted, callback(false) before
  // returning when none is ready; never called when a shown ad is closed early.
  void ShowRewardedAd(std::function<void(bool)> callback, const std::string& placementName);

  // Real seconds since start-up from which the interstitial interval is counted.
  float InterstitialTime() const { return interstitialTime; }
  void SetInterstitialTime(float t) { interstitialTime = t; }
  int InterstitialIntervalTime() const { return interstitialIntervalTime; }
  void SetInterstitialIntervalTime(int seconds) { interstitialIntervalTime = seconds; }

  bool initialized() const { return initializedFlag; }
  int retryAttempt() const { return retryAttemptCount; }
  int retryAttempRewarded() const { return retryAttempRewardedCount; }
  const AdsSetting& Setting() const;

  // Service notifications (exactly one call per notification).
  void OnSdkInitialized();
  void OnInterstitialLoadedEvent();
  void OnInterstitialLoadFailedEvent(const std::string& error);
  void OnInterstitialDisplayedEvent();
  void OnInterstitialClickedEvent();
  void OnInterstitialHiddenEvent();
  void OnInterstitialAdFailedToDisplayEvent(const std::string& error);
  void OnRewardedAdLoadedEvent();
  void OnRewardedAdLoadFailedEvent(const std::string& error);
  void OnRewardedAdDisplayedEvent();
  void OnRewardedAdClickedEvent();
  void OnRewardedAdRevenuePaidEvent();
  void OnRewardedAdHiddenEvent();
  void OnRewardedAdFailedToDisplayEvent(const std::string& error);
  void OnRewardedAdReceivedRewardEvent();

 protected:
  void OnSingletonDestroy() override;

 private:
  void InternalInit();
  void LoadSetting();
  void RegisterInterstitialHandlers();
  void RegisterRewardedHandlers();
  static void HideLoading();

  // The loaded "Adsseting", or a default one handed to Resources when the asset is missing.
  engine::Ref<AdsSetting> adsSetting;
  bool initializedFlag = false;
  float interstitialTime = 0;
  int interstitialIntervalTime = 30;
  int retryAttemptCount = 0;
  int retryAttempRewardedCount = 0;
  std::function<void(bool)> RewardCallback;
  bool initHandlerRegistered = false;
  bool interstitialHandlersRegistered = false;
  bool rewardedHandlersRegistered = false;
  bool keyReported = false;  // the SDK key has been read (and any problem with it told)
  std::string sdkKey;
};
