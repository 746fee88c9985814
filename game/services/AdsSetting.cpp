/*
 * Checks the format of ad unit ids, exposes them to reflection and supplies the setting, with one
 * fallback object per World when the asset does not load.
 */
#include "game/services/AdsSetting.h"

#include <cctype>
#include <memory>

#include "engine/core/World.h"
#include "engine/io/Resources.h"

bool AdsSetting::IsValidUnitId(const std::string& id) {
  if (id.size() != 16) return false;
  for (char c : id) {
    // The cast keeps isxdigit defined where char is signed: a byte above 127 would otherwise
    // arrive as a negative int.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void AdsSetting::Reflect(engine::Reflector& r) {
  engine::Field(r, "InterstitialAdUnitId", InterstitialAdUnitId);
  engine::Field(r, "RewardedAdUnitId", RewardedAdUnitId);
  engine::Field(r, "BannerAdUnitId", BannerAdUnitId);
}

namespace {

// The one default setting of a World without the asset.
struct AdsSettingFallback {
  engine::Ref<AdsSetting> setting;
};

}  // namespace

AdsSetting& LoadAdsSetting() {
  engine::World& world = engine::World::Current();
  if (AdsSetting* loaded = world.resources().Load<AdsSetting>(AdsSetting::ASSET_PATH)) return *loaded;
  AdsSettingFallback& fallback = world.Statics<AdsSettingFallback>();
  // Adopted on the first miss only; later misses in the same World return this same object.
  if (!fallback.setting) fallback.setting = world.resources().Adopt(std::make_unique<AdsSetting>());
  return *fallback.setting;
}
