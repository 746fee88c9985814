// DesktopServices: installs the desktop's real platform services into a World: the house ad
// network (HouseAdService, mode from BLOBWAY_ADS) and both analytics services writing JSON
// lines to "analytics.jsonl" in the World's data folder (not for a World that never writes its
// data folder, WorldConfig::saves false: that one keeps the recording analytics). The windowed
// backend calls it; a headless run keeps the recording services unless it asks for these. The
// World's Services own what is installed.
#pragma once

namespace engine {

class World;

struct DesktopServicesOptions {
  bool ads = true;        // the house ad network
  bool analytics = true;  // both analytics services as JSON lines
};

void InstallDesktopServices(World& world, const DesktopServicesOptions& options = {});

}  // namespace engine
