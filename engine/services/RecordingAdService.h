// RecordingAdService: the headless ad service. It records every call for tests and answers
// them from its knobs (behaviour): loads succeed or fail, shows play or fail, a rewarded ad is
// watched to the end or closed early, and a shown ad closes by itself or waits for CloseAd.
// Its notifications go through the AdService queue like a real service's, so they arrive in the
// next frame. Owned by Services (the default ad service of every World).
#pragma once

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/services/AdService.h"

namespace engine {

struct RecordingAdBehaviour {
  bool loadsSucceed = true;   // a load makes the ad ready (loaded); false: load failed
  bool displayFails = false;  // a show of a ready ad answers display failed instead
  bool rewardGranted = true;  // a rewarded ad is watched to the end; false: closed early
  bool autoClose = true;      // a shown ad closes at once; false: it stays up until CloseAd()
};

enum class AdKind { Interstitial, Rewarded };

class RecordingAdService final : public AdService {
 public:
  struct Call {
    std::string name;  // the method name: "LoadInterstitial", "ShowBanner", ...
    std::string adUnitId;
    std::string detail;  // extra argument ("adaptive_banner=true", a colour, a position)
  };

  RecordingAdBehaviour behaviour;  // read at every call; tests change it at will

  void SetSdkKey(const std::string& key) override;
  void Initialize() override;
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) override;
  void ShowInterstitial(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key, const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void ShowBanner(const std::string& adUnitId) override;

  // --- For tests. ---
  const std::vector<Call>& calls() const { return calls_; }
  void ClearCalls() { calls_.clear(); }
  int Count(std::string_view callName) const;
  const std::string& sdkKey() const { return sdkKey_; }
  bool initializeCalled() const { return initializeCalled_; }
  // Makes an ad of adUnitId ready (or not) without a load or a notification.
  void SetReady(AdKind kind, const std::string& adUnitId, bool ready);
  // The ad on screen (autoClose off): its unit, or "" when none is showing.
  const std::string& showingAdUnit() const { return showingUnit_; }
  // Closes the ad on screen: a rewarded ad grants its reward first when behaviour says so.
  // False when no ad is showing.
  bool CloseAd();
  // Queues any notification, as if the service had sent it.
  void Raise(AdNotification notification) { Notify(std::move(notification)); }
  bool bannerShown() const { return bannerShown_; }
  const std::string& bannerUnit() const { return bannerUnit_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  Color bannerBackground() const { return bannerBackground_; }
  // Extra parameters of the current banner by key.
  const std::map<std::string, std::string>& bannerParameters() const { return bannerParameters_; }

 private:
  void Record(std::string name, const std::string& adUnitId, std::string detail = {});
  void Load(AdKind kind, const std::string& adUnitId);
  void Show(AdKind kind, const std::string& adUnitId);
  void Finish(AdKind kind, const std::string& adUnitId);
  void Send(AdEvent event, const std::string& adUnitId);
  // A load or display failure; it names no network.
  void SendFailure(AdEvent event, const std::string& adUnitId, int errorCode, std::string message);
  std::set<std::string>& ReadySet(AdKind kind) {
    return kind == AdKind::Interstitial ? readyInterstitials_ : readyRewarded_;
  }

  std::vector<Call> calls_;
  std::string sdkKey_;
  bool initializeCalled_ = false;
  std::set<std::string> readyInterstitials_;
  std::set<std::string> readyRewarded_;
  std::string showingUnit_;
  AdKind showingKind_ = AdKind::Interstitial;
  std::string bannerUnit_;
  bool bannerShown_ = false;
  BannerPosition bannerPosition_ = BannerPosition::BottomCenter;
  Color bannerBackground_ = Color::Clear();
  std::map<std::string, std::string> bannerParameters_;
};

}  // namespace engine
