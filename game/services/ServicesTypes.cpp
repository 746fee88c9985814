/*
 * Enters the settings asset and the service components in the engine's registry, each under its
 * class name.
 */
#include "game/services/ServicesTypes.h"

#include "engine/io/Registry.h"
#include "game/services/Ads.h"
#include "game/services/AdsSetting.h"
#include "game/services/Analytics.h"
#include "game/services/BannerAds.h"
#include "game/services/GameManager.h"
#include "game/services/RemoteAnalytics.h"

void RegisterServicesTypes() {
  engine::Registry& r = engine::Registry::Instance();
  // The name is a separate string, so renaming a class does not change it.
  r.RegisterAsset<AdsSetting>("AdsSetting");
  r.RegisterComponent<Ads>("Ads");
  r.RegisterComponent<Analytics>("Analytics");
  r.RegisterComponent<BannerAds>("BannerAds");
  r.RegisterComponent<RemoteAnalytics>("RemoteAnalytics");
  r.RegisterComponent<GameManager>("GameManager");
}
