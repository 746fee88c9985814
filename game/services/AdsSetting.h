// AdsSetting: the ad unit identifiers, the settings asset "Adsseting" (assets/Adsseting.json;
// the path keeps its historical spelling). Resources owns the loaded asset; a setting made by
// code carries the built-in defaults below. The SDK key is not here: see AdSdkKey.h.
#pragma once

#include <string>

#include "engine/io/Asset.h"

class AdsSetting : public engine::Asset {
  ENGINE_ASSET(AdsSetting)
 public:
  static constexpr const char* ASSET_PATH = "Adsseting";

  // Each 16 hexadecimal digits.
  std::string InterstitialAdUnitId = "4f1c2a9b7d3e8a60";
  std::string RewardedAdUnitId = "a83d5e0c91b2f476";
  std::string BannerAdUnitId = "0c7b3f9e25a1d864";

  // True when id is exactly 16 hexadecimal digits.
  static bool IsValidUnitId(const std::string& id);

  void Reflect(engine::Reflector& r) override;
};

// The "Adsseting" asset, or (when it is missing) a setting with the built-in defaults that the
// World's Resources keeps. Never fails.
AdsSetting& LoadAdsSetting();
