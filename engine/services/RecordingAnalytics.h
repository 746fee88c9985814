// RecordingAnalytics: the headless analytics service; keeps every event in order for tests. It
// serves as both the engine's analytics and the cloud analytics: its dependency check answers
// `dependencyResult` in the next frame.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/services/RemoteAnalyticsService.h"

namespace engine {

class RecordingAnalytics final : public RemoteAnalyticsService {
 public:
  struct Event {
    std::string name;
    bool hasParam = false;
    std::string param;
    std::string value;
  };

  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::string& param, const std::string& value) override;
  void CheckAndFixDependencies(CheckCallback done) override;
  void Pump() override;

  // The answer of later dependency checks (tests set it).
  DependencyCheckResult dependencyResult;

  const std::vector<Event>& events() const { return events_; }
  // Event names in order.
  std::vector<std::string> names() const;
  int Count(std::string_view name) const;
  bool Has(std::string_view name) const { return Count(name) > 0; }
  void Clear() { events_.clear(); }
  int dependencyChecks() const { return dependencyChecks_; }

 private:
  std::vector<Event> events_;
  std::vector<CheckCallback> pendingChecks_;
  int dependencyChecks_ = 0;
};

}  // namespace engine
