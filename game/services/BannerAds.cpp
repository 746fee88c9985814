/*
 * Creates the gameplay banner and ties the ad service's banner events to one component at a time.
 * RequestBannerAd sets up the banner and keeps the setting whose unit id the event handlers use
 * later. The first request of a component also records it as the World's handler owner and
 * connects the table of slots. OnDestroy disconnects them only while that record still names the
 * same component.
 */
#include "game/services/BannerAds.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/services/AdSlots.h"

namespace {

// Which banner component owns the service's banner handlers in this World, so a screen's
// component that goes after a newer one has registered leaves the newer handlers alone.
struct BannerHandlerOwner {
  engine::Ref<BannerAds> owner;
};

// Each row fills one of two handler places: the first for events without an argument, the second
// for the failed load, which brings an error text. Connecting and disconnecting both use this
// table.
constexpr AdSlot<BannerAds> BANNER_SLOTS[] = {
    {engine::AdEvent::BannerLoaded, &BannerAds::OnBannerAdLoadedEvent, nullptr},
    {engine::AdEvent::BannerLoadFailed, nullptr, &BannerAds::OnBannerAdLoadFailedEvent},
    {engine::AdEvent::BannerClicked, &BannerAds::OnBannerAdClickedEvent, nullptr},
    {engine::AdEvent::BannerRevenuePaid, &BannerAds::OnBannerAdRevenuePaidEvent, nullptr},
    {engine::AdEvent::BannerExpanded, &BannerAds::OnBannerAdExpandedEvent, nullptr},
    {engine::AdEvent::BannerCollapsed, &BannerAds::OnBannerAdCollapsedEvent, nullptr},
};

}  // namespace

void BannerAds::RequestBannerAd() {
  engine::Log::Info("Ads : Loading banner");
  adsSetting = &LoadAdsSetting();
  const std::string& unit = adsSetting->BannerAdUnitId;
  engine::World& world = engine::World::Current();
  engine::AdService& s = world.services().ads();
  s.CreateBanner(unit, engine::BannerPosition::BottomCenter);
  s.SetBannerExtraParameter(unit, "adaptive_banner", "true");
  s.SetBannerBackgroundColor(unit, engine::Color::White());
  // A repeated request has created and styled the banner again by now, but must not connect the
  // handlers twice.
  if (registered) return;
  registered = true;
  // This replaces an earlier component's claim, so that one's OnDestroy returns without
  // disconnecting.
  world.Statics<BannerHandlerOwner>().owner = this;
  ConnectAdSlots<BannerAds>(s, *this, BANNER_SLOTS);
}

void BannerAds::OnBannerAdLoadedEvent() {
  engine::Log::Info("OnBanner Loaded");
  // The setting is empty until RequestBannerAd has run, and then there is no unit id to show.
  if (adsSetting) engine::World::Current().services().ads().ShowBanner(adsSetting->BannerAdUnitId);
}

void BannerAds::OnBannerAdLoadFailedEvent(const std::string& error) {
  (void)error;
  if (adsSetting) engine::World::Current().services().ads().ShowBanner(adsSetting->BannerAdUnitId);
}

void BannerAds::OnBannerAdClickedEvent() {}
void BannerAds::OnBannerAdRevenuePaidEvent() {}
void BannerAds::OnBannerAdExpandedEvent() { engine::Log::Info("Ads : Banner ad expanded"); }
void BannerAds::OnBannerAdCollapsedEvent() { engine::Log::Info("Ads :OnBannerAdCollapsedEvent Failed "); }

void BannerAds::OnDestroy() {
  if (!registered) return;
  engine::World& world = engine::World::Current();
  BannerHandlerOwner& owner = world.Statics<BannerHandlerOwner>();
  if (owner.owner.Get() != this) return;
  owner.owner.Reset();
  DisconnectAdSlots<BannerAds>(world.services().ads(), BANNER_SLOTS);
}
