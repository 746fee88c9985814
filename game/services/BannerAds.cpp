#include "game/services/BannerAds.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"

namespace {

// Which banner component owns the service's banner handlers in this World, so a screen's
// component that goes after a newer one has registered leaves the newer handlers alone.
struct BannerHandlerOwner {
  engine::Ref<BannerAds> owner;
};

constexpr engine::AdEvent BANNER_EVENTS[] = {engine::AdEvent::BannerLoaded,   engine::AdEvent::BannerLoadFailed,
                                             engine::AdEvent::BannerClicked,  engine::AdEvent::BannerRevenuePaid,
                                             engine::AdEvent::BannerExpanded, engine::AdEvent::BannerCollapsed};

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
  if (registered) return;
  registered = true;
  world.Statics<BannerHandlerOwner>().owner = this;
  engine::Ref<BannerAds> self(this);
  using engine::AdEvent;
  using engine::AdNotification;
  s.SetHandler(AdEvent::BannerLoaded, [self](const AdNotification&) {
    if (BannerAds* b = self.Get()) b->OnBannerAdLoadedEvent();
  });
  s.SetHandler(AdEvent::BannerLoadFailed, [self](const AdNotification& n) {
    if (BannerAds* b = self.Get()) b->OnBannerAdLoadFailedEvent(n.errorMessage);
  });
  s.SetHandler(AdEvent::BannerClicked, [self](const AdNotification&) {
    if (BannerAds* b = self.Get()) b->OnBannerAdClickedEvent();
  });
  s.SetHandler(AdEvent::BannerRevenuePaid, [self](const AdNotification&) {
    if (BannerAds* b = self.Get()) b->OnBannerAdRevenuePaidEvent();
  });
  s.SetHandler(AdEvent::BannerExpanded, [self](const AdNotification&) {
    if (BannerAds* b = self.Get()) b->OnBannerAdExpandedEvent();
  });
  s.SetHandler(AdEvent::BannerCollapsed, [self](const AdNotification&) {
    if (BannerAds* b = self.Get()) b->OnBannerAdCollapsedEvent();
  });
}

void BannerAds::OnBannerAdLoadedEvent() {
  engine::Log::Info("OnBanner Loaded");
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
  for (engine::AdEvent e : BANNER_EVENTS) world.services().ads().SetHandler(e, nullptr);
}
