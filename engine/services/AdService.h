// AdService: the ad mediation service behind the game's advertisements (interstitials, rewarded
// ads, one banner). Calls go straight to the implementation; its notifications are queued (from
// any thread) and delivered by Pump on the game thread in the next frame's input phase, each to
// the one handler registered for its kind. Registering a handler again replaces the old one, so a
// notification is never delivered twice. Services owns the service; handlers that capture a
// component should hold a Ref and check it.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/services/PlatformService.h"

namespace engine {

enum class AdEvent {
  Initialized,
  InterstitialLoaded,
  InterstitialLoadFailed,
  InterstitialDisplayed,
  InterstitialClicked,
  InterstitialHidden,
  InterstitialDisplayFailed,
  RewardedLoaded,
  RewardedLoadFailed,
  RewardedDisplayed,
  RewardedClicked,
  RewardedRevenuePaid,
  RewardedHidden,
  RewardedDisplayFailed,
  RewardedRewardReceived,
  BannerLoaded,
  BannerLoadFailed,
  BannerClicked,
  BannerRevenuePaid,
  BannerExpanded,
  BannerCollapsed,
  Count  // number of notification kinds; not a notification
};

enum class BannerPosition { BottomCenter, TopCenter };

// The error codes of load and display failures, the same for every ad service.
namespace AdError {
constexpr int NO_FILL = 204;        // load failed: nothing to show
constexpr int NOT_READY = -24;      // show without a loaded ad
constexpr int DISPLAY_ERROR = -23;  // a ready ad could not be shown
}  // namespace AdError

// What a notification is about. Fields that do not apply to its kind stay empty.
struct AdNotification {
  AdEvent event = AdEvent::Initialized;
  std::string adUnitId;
  std::string networkName;
  double revenue = 0;        // revenue-paid notifications, in the service's currency
  int errorCode = 0;         // load and display failures
  std::string errorMessage;  // load and display failures
  std::string rewardLabel;   // reward received
  int rewardAmount = 0;      // reward received
};

class AdService : public PlatformService {
 public:
  using Handler = std::function<void(const AdNotification&)>;

  // --- Calls. ---
  // The key identifying the app to the service; set before Initialize. Never logged.
  virtual void SetSdkKey(const std::string& key) = 0;
  // Starts initialisation; AdEvent::Initialized follows when it has finished.
  virtual void Initialize() = 0;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
  // Creates (or re-creates) the banner of adUnitId and starts loading it; it shows on ShowBanner.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& adUnitId, const std::string& key,
                                       const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;

  // --- Notifications. ---
  // The one handler of event (replacing any earlier one); an empty function removes it.
  void SetHandler(AdEvent event, Handler handler);
  bool HasHandler(AdEvent event) const;
  // Notifications waiting for the next Pump.
  size_t pendingNotifications() const;
  // Delivers the notifications queued before this call, in order; those queued by a handler
  // wait for the next frame, so a handler that retries at once cannot loop within a frame.
  void Pump() override;

 protected:
  // Queues a notification for the game thread (safe from any thread).
  void Notify(AdNotification notification);

 private:
  std::array<Handler, static_cast<size_t>(AdEvent::Count)> handlers_;
  mutable std::mutex mutex_;
  std::vector<AdNotification> queue_;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::AdEvent, "Initialized", "InterstitialLoaded", "InterstitialLoadFailed",
                  "InterstitialDisplayed", "InterstitialClicked", "InterstitialHidden", "InterstitialDisplayFailed",
                  "RewardedLoaded", "RewardedLoadFailed", "RewardedDisplayed", "RewardedClicked", "RewardedRevenuePaid",
                  "RewardedHidden", "RewardedDisplayFailed", "RewardedRewardReceived", "BannerLoaded",
                  "BannerLoadFailed", "BannerClicked", "BannerRevenuePaid", "BannerExpanded", "BannerCollapsed")
ENGINE_ENUM_NAMES(engine::BannerPosition, "BottomCenter", "TopCenter")
