// RemoteAnalyticsService: the cloud analytics service. Besides events it can check (and where
// possible repair) what it needs on the device; the answer comes back asynchronously and is
// delivered on the game thread by Pump, in a later frame.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Reflect.h"
#include "engine/services/AnalyticsSink.h"

namespace engine {

enum class DependencyStatus { Available, Unavailable };

struct DependencyCheckResult {
  DependencyStatus status = DependencyStatus::Available;
  std::string detail;  // why the service is unavailable, for the log
};

class RemoteAnalyticsService : public AnalyticsSink {
 public:
  using CheckCallback = std::function<void(const DependencyCheckResult&)>;
  // Starts the check; done runs once, on the game thread, in a later frame.
  virtual void CheckAndFixDependencies(CheckCallback done) = 0;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::DependencyStatus, "Available", "Unavailable")
