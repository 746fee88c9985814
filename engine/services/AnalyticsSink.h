// AnalyticsSink: where named analytics events go (the engine's own analytics service, or a
// file, or a recording for tests). Events are fire-and-forget: a sink swallows its own failures.
#pragma once

#include <string>

#include "engine/services/PlatformService.h"

namespace engine {

class AnalyticsSink : public PlatformService {
 public:
  virtual void LogEvent(const std::string& name) = 0;
  // An event with one parameter whose value is text.
  virtual void LogEvent(const std::string& name, const std::string& param, const std::string& value) = 0;
};

}  // namespace engine
