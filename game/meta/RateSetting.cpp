/*
 * Builds the store page address from the settings asset and opens it, or logs why there is none.
 */
#include "game/meta/RateSetting.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/services/Services.h"

std::string RateSetting::StorePageAddress() const {
  if (storePage.empty()) return "";
  static const std::string PLACEHOLDER = "{id}";
  std::string address = storePage;
  // The search resumes behind the inserted text, so an identifier that itself contains "{id}" is
  // not expanded again and the loop ends. With "app={id}" and "ab", the match at 4 gives "app=ab"
  // and the search goes on from 6.
  for (size_t at = address.find(PLACEHOLDER); at != std::string::npos;
       at = address.find(PLACEHOLDER, at + appIdentifier.size())) {
    address.replace(at, PLACEHOLDER.size(), appIdentifier);
  }
  return address;
}

void RateSetting::Reflect(engine::Reflector& r) {
  Field(r, "storePage", storePage);
  Field(r, "appIdentifier", appIdentifier);
}

void RateSetting::OpenStorePage() {
  engine::World& world = engine::World::Current();
  const RateSetting* setting = world.resources().Load<RateSetting>("RateSetting");
  // A missing asset and an empty address both end up as ""; the setting pointer still tells them
  // apart for the log line.
  const std::string address = setting ? setting->StorePageAddress() : "";
  if (address.empty()) {
    engine::Log::Info(setting ? "Rate: no store page address in \"RateSetting\" (storePage); nothing opened"
                              : "Rate: no \"RateSetting\" asset, so no store page address; nothing opened");
    return;
  }
  world.services().urlOpener().Open(address);
}
