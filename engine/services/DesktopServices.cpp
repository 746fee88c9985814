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
  // A world that only reads its data folder (a screenshot or a benchmark on a player's folder)
  // keeps the headless analytics: the folder is left exactly as it was.
  if (options.analytics && world.config().saves) {
    const std::string file = (std::filesystem::path(world.dataDir()) / JsonLinesAnalytics::FILE_NAME).string();
    auto clock = [&world] { return world.time().realtimeSinceStartup; };
    services.SetAnalytics(std::make_unique<JsonLinesAnalytics>(file, "engine", clock));
    services.SetRemoteAnalytics(std::make_unique<JsonLinesAnalytics>(file, "remote", clock));
  }
}

}  // namespace engine
