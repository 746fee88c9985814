// RemoteAnalytics: reporter of events to the cloud analytics service (the World's remote
// analytics sink). One live reporter per World: the first becomes Instance() and survives screen
// loads; a copy brought in by a later screen destroys itself. When it starts it asks the
// service's dependency check, which answers on a later frame. Nothing runs per frame.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class RemoteAnalytics : public engine::Component {
  ENGINE_COMPONENT(RemoteAnalytics)
 public:
  // The live reporter of the current World, or nullptr.
  static RemoteAnalytics* Instance();
  // Sends eve to the cloud service, then logs eve; failures are swallowed. Uses no reporter
  // state, so it is static: it works before the dependency check has answered and in a World
  // whose screens hold no reporter.
  static void LogEventNoParam(const std::string& eve);

  // True once the dependency check answered that the service is usable (the app handle is set).
  bool app() const { return appReady; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  bool appReady = false;
  bool dependencyAsked = false;
};

// Per-World home of RemoteAnalytics::Instance().
struct RemoteAnalyticsStatics {
  engine::Ref<RemoteAnalytics> instance;
};
