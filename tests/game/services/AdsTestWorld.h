// The fixture of the ad controller tests: a headless World over the game's assets with the
// recording ad service, a loaded gameplay screen and an initialised controller.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/RecordingAdService.h"
#include "engine/services/RecordingAnalytics.h"
#include "engine/services/RecordingReachability.h"
#include "engine/services/RecordingToast.h"
#include "engine/services/Services.h"
#include "game/services/Ads.h"
#include "tests/support/Recorded.h"

class AdsTest : public ::testing::Test {
 protected:
  AdsTest() {
    world.scenes().CreateScene("Gameplay");
    ads = Ads::Instance();
  }

  engine::RecordingAdService& service() { return recorded::Ads(world); }
  engine::RecordingAnalytics& analytics() { return recorded::Analytics(world); }
  engine::RecordingToast& toast() { return recorded::Toast(world); }
  engine::RecordingReachability& reachability() { return recorded::Reachability(world); }
  const std::string& interstitialUnit() { return ads->Setting().InterstitialAdUnitId; }
  const std::string& rewardedUnit() { return ads->Setting().RewardedAdUnitId; }

  // Runs frames until real time reaches seconds since start-up.
  void RunUntil(double seconds) {
    while (world.time().realtimeSinceStartup + 1e-9 < seconds) world.RunFrame(1.0 / 60);
  }
  void Raise(engine::AdEvent event, std::string error = {}) {
    engine::AdNotification n;
    n.event = event;
    n.errorMessage = std::move(error);
    service().Raise(std::move(n));
    world.RunFrame(1.0 / 60);
  }

  engine::LogCapture log;
  engine::World world;
  Ads* ads = nullptr;
};
