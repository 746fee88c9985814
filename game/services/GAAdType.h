// GAAdType: the kind of an advertisement, for Analytics::AdEvent event names.
#pragma once

#include "engine/core/Reflect.h"

enum class GAAdType {
  Undefined = 0,
  Video = 1,
  RewardedVideo = 2,
  Playable = 3,
  Interstitial = 4,
  OfferWall = 5,
  Banner = 6
};

ENGINE_ENUM_NAMES(GAAdType, "Undefined", "Video", "RewardedVideo", "Playable", "Interstitial", "OfferWall", "Banner")
