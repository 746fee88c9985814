/*
 * Sends events to the remote sink and keeps one reporter per World in a shared slot. Awake claims
 * the slot or destroys the newcomer, Start lets the holder ask for the dependency check, and
 * OnDestroy frees the slot. LogEventNoParam goes straight to the sink and touches none of this
 * state.
 */
#include "game/services/RemoteAnalytics.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/services/AnalyticsLevel.h"

namespace {

RemoteAnalyticsStatics& Shared() { return engine::World::Current().Statics<RemoteAnalyticsStatics>(); }

}  // namespace

RemoteAnalytics* RemoteAnalytics::Instance() { return Shared().instance.Get(); }

void RemoteAnalytics::LogEventNoParam(const std::string& eve) {
  try {
    engine::World::Current().services().remoteAnalytics().LogEvent(eve);
    // Reached only when the send did not throw, so a failed event leaves just the warning.
    engine::Log::Info(eve);
  } catch (const std::exception& e) {
    engine::Log::Warning("RemoteAnalytics : could not send " + eve + ": " + e.what());
  } catch (...) {
    engine::Log::Warning("RemoteAnalytics : could not send " + eve);
  }
}

void RemoteAnalytics::Awake() {
  RemoteAnalyticsStatics& s = Shared();
  if (s.instance && s.instance.Get() != this) {
    // A second reporter brought in by a later screen: events keep going through the first.
    engine::Destroy(gameObject());
    return;
  }
  s.instance = this;
  AnalyticsLevel::Connect();
  engine::MarkPersistent(gameObject());
}

void RemoteAnalytics::Start() {
  // The Instance test keeps a duplicate, already marked for destruction in Awake, from asking as
  // well.
  if (dependencyAsked || Instance() != this) return;
  // Set before the call, so a check that throws is not tried again by this component.
  dependencyAsked = true;
  // The answer may come after the reporter is gone; the callback holds this Ref instead of a bare
  // this and gives up when it resolves to null.
  engine::Ref<RemoteAnalytics> self(this);
  try {
    engine::World::Current().services().remoteAnalytics().CheckAndFixDependencies(
        [self](const engine::DependencyCheckResult& result) {
          RemoteAnalytics* reporter = self.Get();
          if (!reporter) return;
          if (result.status == engine::DependencyStatus::Available) {
            reporter->appReady = true;
            return;
          }
          const engine::EnumNames& names = engine::EnumNamesOf<engine::DependencyStatus>();
          const auto i = static_cast<size_t>(result.status);
          std::string line = std::string("RemoteAnalytics : Could not resolve all cloud analytics dependencies: ") +
                             (i < names.count ? names.names[i] : "unknown");
          if (!result.detail.empty()) line += " (" + result.detail + ")";
          engine::Log::Error(line);
        });
  } catch (const std::exception& e) {
    engine::Log::Warning(std::string("RemoteAnalytics : the dependency check could not start: ") + e.what());
  }
}

void RemoteAnalytics::OnDestroy() {
  RemoteAnalyticsStatics& s = Shared();
  // A duplicate on its way out must leave the first reporter's claim in place.
  if (s.instance.Get() == this) s.instance.Reset();
}
