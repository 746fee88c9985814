// Reachability: whether the device has an internet connection, and of which kind. A cheap
// query of the platform's last known state, not a network probe.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/services/PlatformService.h"

namespace engine {

enum class NetworkReachability { NotReachable, ViaCarrier, ViaLocalArea };

class Reachability : public PlatformService {
 public:
  virtual NetworkReachability internetReachability() = 0;
  bool online() { return internetReachability() != NetworkReachability::NotReachable; }
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::NetworkReachability, "NotReachable", "ViaCarrier", "ViaLocalArea")
