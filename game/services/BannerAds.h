// BannerAds: the gameplay screen's banner. The run controller calls RequestBannerAd on its first
// frame; the component creates the banner at the bottom centre, registers its six handlers with
// the ad service and removes them when its object goes (with the gameplay screen), so each
// screen load keeps exactly one registration. Nothing runs per frame.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/services/AdsSetting.h"

class BannerAds : public engine::Component {
  ENGINE_COMPONENT(BannerAds)
 public:
  // Loads "Adsseting", creates the banner for BannerAdUnitId with "adaptive_banner" = "true"
  // and a white background, and registers the handlers (once per component).
  void RequestBannerAd();

  void OnBannerAdLoadedEvent();
  void OnBannerAdLoadFailedEvent(const std::string& error);
  void OnBannerAdClickedEvent();
  void OnBannerAdRevenuePaidEvent();
  void OnBannerAdExpandedEvent();
  void OnBannerAdCollapsedEvent();

  void OnDestroy() override;

 private:
  engine::Ref<AdsSetting> adsSetting;
  bool registered = false;
};
