// HouseAdService: the desktop ad network. It serves the game's own "house ads" (creatives the
// game supplies, e.g. its skins) inside the game's window: interstitial and rewarded ads are
// full-screen overlays built as user-interface objects in the World's persistent scene (a dimmed
// backdrop that takes every tap, an ad card, a countdown, a close button), the banner is a
// strip along the bottom edge. A rewarded ad grants its reward only when its countdown has run
// out; closing it earlier hides it without reward. Services owns the service; the service owns
// nothing but the objects it built, which it destroys when they close. Pump (once per frame, on
// the game thread) completes loads and advances the countdown, all in real time, then delivers
// the notifications.
//
// Test modes (HouseAdMode, also from the environment variable BLOBWAY_ADS): "ready" (every load
// succeeds), "never" (loads never complete: nothing is ever ready), "fail-load" (every load
// fails), "fail-show" (loads succeed, every show fails), "delay=<seconds>" (loads complete after
// that many real seconds), "countdown=<seconds>"; combine with commas: "delay=2,fail-show".
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/services/AdService.h"

namespace engine {

class World;
class Button;
class Text;

struct HouseAdMode {
  enum class Fill { Ready, Never, FailLoad };
  Fill fill = Fill::Ready;
  bool failShow = false;
  float loadDelay = 0;  // real seconds from a load call to its answer
  float countdown = 5;  // real seconds before a rewarded ad rewards / an interstitial can be closed

  static constexpr const char* ENV_VAR = "BLOBWAY_ADS";
  // Parses the comma-separated form above; nullopt with error naming the bad part.
  static std::optional<HouseAdMode> Parse(const std::string& text, std::string& error);
  // BLOBWAY_ADS when set (an unreadable value is logged and ignored), else the defaults.
  static HouseAdMode FromEnvironment();
};

// One house ad: what the card and the banner show.
struct HouseAdCreative {
  std::string title;                       // "NEW SKIN: BERRY"
  std::string line;                        // "Unlock it in the shop!"
  std::string imagePath;                   // a sprite asset path ("Skins/Preview/Berry"), or "" for a plain panel
  Color color{0.25f, 0.55f, 0.95f, 1.0f};  // the card's accent
};

class HouseAdService final : public AdService {
 public:
  explicit HouseAdService(World& world, HouseAdMode mode = {});
  ~HouseAdService() override;

  void SetMode(const HouseAdMode& mode) { mode_ = mode; }
  const HouseAdMode& mode() const { return mode_; }
  // The ads to rotate through, read from the asset "HouseAds" at the first show: { "format": 1, "creatives": [ {
  // "title": "...", "line": "...", "image": "<sprite path>", "color": [r, g, b(, a)] }, ... ] }. No creatives (or an
  // unreadable asset, logged): a generic blobway card.
  const std::vector<HouseAdCreative>& creatives();
  static constexpr const char* CREATIVES_ASSET = "HouseAds";
  // Reads the creatives file; nullopt with error naming the file and the field.
  static std::optional<std::vector<HouseAdCreative>> ReadCreatives(const std::string& filePath, std::string& error);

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
  void Pump() override;

  // --- What is on screen (for tests and tools). ---
  enum class Showing { None, Interstitial, Rewarded };
  Showing showing() const;
  // The overlay's root, its close button, its card (a button: tapping it is a click) and its
  // countdown text; nullptr when no full-screen ad shows (the close button also while hidden).
  GameObject* overlay() const { return overlay_.Get(); }
  Button* closeButton() const;
  Button* adCard() const;
  Text* countdownText() const;
  // Seconds left on the countdown of the ad on screen (0 once done or when none shows).
  float countdownLeft() const;
  // The banner strip's root, or nullptr when no banner shows.
  GameObject* banner() const { return banner_.Get(); }

 private:
  struct PendingLoad {
    enum Kind { Interstitial, Rewarded, Banner } kind;
    std::string unit;
    double due;  // real seconds since start-up
  };

  double Now() const;
  void QueueLoad(PendingLoad::Kind kind, const std::string& unit);
  void CompleteLoad(const PendingLoad& load);
  void Show(bool rewarded, const std::string& unit);
  void Send(AdEvent event, const std::string& unit, int errorCode = 0, std::string error = {});
  const HouseAdCreative& NextCreative();
  void BuildOverlay(bool rewarded, const HouseAdCreative& creative);
  void BuildBanner();
  // Removes the banner strip (if any), its listener cut first.
  void DestroyBanner();
  void Close();
  void OnCountdownDone();
  void UpdateCountdownText();

  World& world_;
  HouseAdMode mode_;
  void LoadCreatives();

  std::vector<HouseAdCreative> creatives_;
  bool creativesLoaded_ = false;
  size_t nextCreative_ = 0;
  std::vector<PendingLoad> loads_;
  std::set<std::string> readyInterstitials_;
  std::set<std::string> readyRewarded_;

  // The full-screen ad on screen.
  Ref<GameObject> overlay_;
  Ref<Button> close_;
  Ref<Button> card_;
  Ref<Button> pill_;  // the countdown pill, a close control once the countdown is done
  Ref<Text> countdown_;
  Showing showing_ = Showing::None;
  std::string showingUnit_;
  double shownAt_ = 0;
  bool countdownDone_ = false;
  int countdownShown_ = -1;  // the whole seconds on the countdown text (-1: none yet)
  bool rewardGranted_ = false;

  // The banner.
  Ref<GameObject> banner_;
  std::string bannerUnit_;
  bool bannerLoaded_ = false;
  bool bannerWanted_ = false;  // ShowBanner came before the load finished
  Color bannerBackground_ = Color::White();
};

}  // namespace engine
