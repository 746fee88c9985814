/*
 * Checks how the banner component sets up its ad and follows the service's banner notifications.
 * RequestBannerAd passes on the unit, position and colour at once; the banner is shown when the
 * load result arrives in a later frame, whether it succeeded or failed. Handlers belong to a
 * component and go when it is destroyed.
 */
#include "AdsTestWorld.h"
#include "game/services/BannerAds.h"

using engine::AdEvent;
using engine::LogLevel;

TEST_F(AdsTest, TheBannerIsCreatedAtTheBottomAdaptiveOnWhiteAndShownOnceLoaded) {
  BannerAds& banner = world.CreateObject("Gameplay").AddComponent<BannerAds>();
  banner.RequestBannerAd();
  EXPECT_TRUE(log.Has(LogLevel::Info, "Ads : Loading banner"));
  EXPECT_EQ(service().bannerUnit(), LoadAdsSetting().BannerAdUnitId);
  EXPECT_EQ(service().bannerPosition(), engine::BannerPosition::BottomCenter);
  EXPECT_EQ(service().bannerParameters().at("adaptive_banner"), "true");
  EXPECT_EQ(service().bannerBackground(), engine::Color::White());
  EXPECT_FALSE(service().bannerShown());
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(log.Has(LogLevel::Info, "OnBanner Loaded"));
  EXPECT_TRUE(service().bannerShown());
}

TEST_F(AdsTest, AFailedBannerIsShownAnywayAndTheOtherBannerNotificationsLogOrDoNothing) {
  // Must precede the request, so that the load it starts fails.
  service().behaviour.loadsSucceed = false;
  world.CreateObject("Gameplay").AddComponent<BannerAds>().RequestBannerAd();
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(service().bannerShown());
  EXPECT_FALSE(log.Has(LogLevel::Info, "OnBanner Loaded"));

  const size_t before = log.Lines().size();
  // These two are handled without a log line; the two after them write one each.
  Raise(AdEvent::BannerClicked);
  Raise(AdEvent::BannerRevenuePaid);
  EXPECT_EQ(log.Lines().size(), before);
  Raise(AdEvent::BannerExpanded);
  Raise(AdEvent::BannerCollapsed);
  EXPECT_EQ(log.Count(LogLevel::Info, "Ads : Banner ad expanded"), 1);
  EXPECT_EQ(log.Count(LogLevel::Info, "Ads :OnBannerAdCollapsedEvent Failed "), 1);
}

TEST_F(AdsTest, EachGameplayScreenKeepsOneBannerRegistrationAndAnOldOneLeavesTheNewAlone) {
  BannerAds& old = world.CreateObject("OldRun").AddComponent<BannerAds>();
  old.RequestBannerAd();
  old.RequestBannerAd();
  world.RunFrame(1.0 / 60);
  // Two loads give two lines. Handlers added once per request would give four.
  EXPECT_EQ(log.Count(LogLevel::Info, "OnBanner Loaded"), 2) << "one per load, not one per request";

  BannerAds& fresh = world.CreateObject("NewRun").AddComponent<BannerAds>();
  fresh.RequestBannerAd();
  // The old component goes after the new one has registered. It may remove only its own handlers,
  // or the new load would go unnoticed and the count stay at 2.
  engine::Destroy(old.gameObject());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(log.Count(LogLevel::Info, "OnBanner Loaded"), 3);
  Raise(AdEvent::BannerExpanded);
  EXPECT_EQ(log.Count(LogLevel::Info, "Ads : Banner ad expanded"), 1);

  engine::Destroy(fresh.gameObject());
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(service().HasHandler(AdEvent::BannerLoaded));
}
