/*
 * A scripted ad network for tests: interface calls are logged in calls_, and the behaviour
 * switches decide how each one is answered. Loading puts a unit in the ready set of its kind,
 * showing takes it out, and Finish sends the closing notifications. Finish runs at once with
 * autoClose, otherwise when CloseAd is called. Until then showingUnit_ holds the unit on screen
 * and blocks other full-screen ads.
 */
#include "engine/services/RecordingAdService.h"

#include <cstdio>

namespace engine {

namespace {
constexpr const char* NETWORK = "Recording";
using AdError::DISPLAY_ERROR;
using AdError::NO_FILL;
using AdError::NOT_READY;
}  // namespace

void RecordingAdService::Record(std::string name, const std::string& adUnitId, std::string detail) {
  calls_.push_back({std::move(name), adUnitId, std::move(detail)});
}

// Counts exact name matches across all units: LoadInterstitial called for two units gives 2.
int RecordingAdService::Count(std::string_view callName) const {
  int n = 0;
  for (const Call& c : calls_)
    if (c.name == callName) ++n;
  return n;
}

void RecordingAdService::Send(AdEvent event, const std::string& adUnitId) {
  AdNotification n;
  n.event = event;
  n.adUnitId = adUnitId;
  n.networkName = NETWORK;
  Notify(std::move(n));
}

void RecordingAdService::SendFailure(AdEvent event, const std::string& adUnitId, int errorCode, std::string message) {
  AdNotification n;
  n.event = event;
  n.adUnitId = adUnitId;
  n.errorCode = errorCode;
  n.errorMessage = std::move(message);
  Notify(std::move(n));
}

void RecordingAdService::SetSdkKey(const std::string& key) {
  sdkKey_ = key;
  Record("SetSdkKey", "");  // the key itself stays out of the call list, which tests print
}

void RecordingAdService::Initialize() {
  Record("Initialize", "");
  initializeCalled_ = true;
  Send(AdEvent::Initialized, "");
}

// Success marks the unit ready before the loaded notification is sent; a failure leaves the ready
// set as it was, so a unit that was already ready stays ready.
void RecordingAdService::Load(AdKind kind, const std::string& adUnitId) {
  bool inter = kind == AdKind::Interstitial;
  if (behaviour.loadsSucceed) {
    ReadySet(kind).insert(adUnitId);
    Send(inter ? AdEvent::InterstitialLoaded : AdEvent::RewardedLoaded, adUnitId);
  } else {
    SendFailure(inter ? AdEvent::InterstitialLoadFailed : AdEvent::RewardedLoadFailed, adUnitId, NO_FILL, "No fill");
  }
}

void RecordingAdService::Show(AdKind kind, const std::string& adUnitId) {
  bool inter = kind == AdKind::Interstitial;
  auto& ready = ReadySet(kind);
  bool isReady = ready.count(adUnitId) != 0;
  // Three ways to fail. A unit that is not ready gets NOT_READY. With displayFails a ready unit is
  // used up and gets DISPLAY_ERROR. If another ad is showing and displayFails is off, the unit
  // gets DISPLAY_ERROR but stays ready, so it can be shown after CloseAd.
  if (!isReady || behaviour.displayFails || !showingUnit_.empty()) {
    if (isReady && behaviour.displayFails) ready.erase(adUnitId);
    SendFailure(inter ? AdEvent::InterstitialDisplayFailed : AdEvent::RewardedDisplayFailed, adUnitId,
                isReady ? DISPLAY_ERROR : NOT_READY,
                !isReady ? "No ad is ready" : (!showingUnit_.empty() ? "Another ad is showing" : "Display failed"));
    return;
  }
  // Each successful show uses up the ready mark, so the same unit needs another load or SetReady
  // before it can show again.
  ready.erase(adUnitId);
  Send(inter ? AdEvent::InterstitialDisplayed : AdEvent::RewardedDisplayed, adUnitId);
  // Only rewarded ads report revenue, a fixed 0.01, sent after Displayed and before any reward or
  // Hidden.
  if (!inter) {
    AdNotification paid;
    paid.event = AdEvent::RewardedRevenuePaid;
    paid.adUnitId = adUnitId;
    paid.networkName = NETWORK;
    paid.revenue = 0.01;
    Notify(std::move(paid));
  }
  // With autoClose showingUnit_ stays empty, so a later CloseAd finds nothing and returns false.
  if (behaviour.autoClose) {
    Finish(kind, adUnitId);
  } else {
    showingUnit_ = adUnitId;
    showingKind_ = kind;
  }
}

// The reward, when granted, goes out before Hidden; with rewardGranted off, a rewarded ad sends
// Hidden alone, like one closed early.
void RecordingAdService::Finish(AdKind kind, const std::string& adUnitId) {
  if (kind == AdKind::Rewarded) {
    if (behaviour.rewardGranted) {
      AdNotification r;
      r.event = AdEvent::RewardedRewardReceived;
      r.adUnitId = adUnitId;
      r.networkName = NETWORK;
      r.rewardLabel = "reward";
      r.rewardAmount = 1;
      Notify(std::move(r));
    }
    Send(AdEvent::RewardedHidden, adUnitId);
  } else {
    Send(AdEvent::InterstitialHidden, adUnitId);
  }
}

bool RecordingAdService::CloseAd() {
  if (showingUnit_.empty()) return false;
  // Copied because the field is cleared before Finish runs, so no ad counts as showing by the time
  // the closing notifications are sent.
  std::string unit = showingUnit_;
  showingUnit_.clear();
  Finish(showingKind_, unit);
  return true;
}

// Changes readiness directly, with no recorded call and no notification, so a test can set up a
// state without disturbing the call list.
void RecordingAdService::SetReady(AdKind kind, const std::string& adUnitId, bool ready) {
  if (ready)
    ReadySet(kind).insert(adUnitId);
  else
    ReadySet(kind).erase(adUnitId);
}

void RecordingAdService::LoadInterstitial(const std::string& adUnitId) {
  Record("LoadInterstitial", adUnitId);
  Load(AdKind::Interstitial, adUnitId);
}

// The query is recorded too, so polling it every frame adds an entry each time. It does not use up
// the ad.
bool RecordingAdService::IsInterstitialReady(const std::string& adUnitId) {
  Record("IsInterstitialReady", adUnitId);
  return readyInterstitials_.count(adUnitId) != 0;
}

void RecordingAdService::ShowInterstitial(const std::string& adUnitId) {
  Record("ShowInterstitial", adUnitId);
  Show(AdKind::Interstitial, adUnitId);
}

void RecordingAdService::LoadRewardedAd(const std::string& adUnitId) {
  Record("LoadRewardedAd", adUnitId);
  Load(AdKind::Rewarded, adUnitId);
}

bool RecordingAdService::IsRewardedAdReady(const std::string& adUnitId) {
  Record("IsRewardedAdReady", adUnitId);
  return readyRewarded_.count(adUnitId) != 0;
}

void RecordingAdService::ShowRewardedAd(const std::string& adUnitId) {
  Record("ShowRewardedAd", adUnitId);
  Show(AdKind::Rewarded, adUnitId);
}

void RecordingAdService::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  Record("CreateBanner", adUnitId, position == BannerPosition::BottomCenter ? "BottomCenter" : "TopCenter");
  // The service tracks one banner: a new unit replaces the previous one, hidden and without
  // parameters. This happens even when the load is set to fail.
  bannerUnit_ = adUnitId;
  bannerPosition_ = position;
  bannerShown_ = false;
  bannerParameters_.clear();
  if (behaviour.loadsSucceed) {
    Send(AdEvent::BannerLoaded, adUnitId);
  } else {
    SendFailure(AdEvent::BannerLoadFailed, adUnitId, NO_FILL, "No fill");
  }
}

void RecordingAdService::SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                                 const std::string& value) {
  Record("SetBannerExtraParameter", adUnitId, key + "=" + value);
  // Calls for any unit are recorded, but only the current banner's unit changes state; the same
  // rule holds for the background color and ShowBanner.
  if (adUnitId == bannerUnit_) bannerParameters_[key] = value;
}

void RecordingAdService::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  char text[64];
  // %g drops trailing zeros, so half grey at full alpha is recorded as "0.5,0.5,0.5,1".
  std::snprintf(text, sizeof text, "%g,%g,%g,%g", color.r, color.g, color.b, color.a);
  Record("SetBannerBackgroundColor", adUnitId, text);
  if (adUnitId == bannerUnit_) bannerBackground_ = color;
}

void RecordingAdService::ShowBanner(const std::string& adUnitId) {
  Record("ShowBanner", adUnitId);
  if (adUnitId == bannerUnit_) bannerShown_ = true;
}

}  // namespace engine
