#include "engine/services/DesktopServices.h"

#include <filesystem>
#include <memory>

#include "engine/core/World.h"
#include "engine/services/HouseAdService.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/Services.h"

namespace engine {

void InstallDesktopServices(World& world, const DesktopServicesOptions& options) {
  Services& services = world.services();
  if (options.ads) services.SetAds(std::make_unique<HouseAdService>(world, HouseAdMode::FromEnvironment()));
  if (options.analytics) {
    const std::string file = (std::filesystem::path(world.dataDir()) / JsonLinesAnalytics::FILE_NAME).string();
    auto clock = [&world] { return world.time().realtimeSinceStartup; };
    services.SetAnalytics(std::make_unique<JsonLinesAnalytics>(file, "engine", clock));
    services.SetRemoteAnalytics(std::make_unique<JsonLinesAnalytics>(file, "remote", clock));
  }
}

}  // namespace engine
