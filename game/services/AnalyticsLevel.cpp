#include "game/services/AnalyticsLevel.h"

#include <optional>

#include "engine/core/World.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/Services.h"
#include "game/frame/Singleton.h"
#include "game/persistence/Profile.h"

namespace AnalyticsLevel {

namespace {

std::optional<int> CurrentLevel() {
  engine::World* world = engine::World::CurrentOrNull();
  if (!world) return std::nullopt;
  SingletonState<Profile>& state = world->Statics<SingletonState<Profile>>();
  if (state.m_ShuttingDown) return std::nullopt;
  if (Profile* profile = state.m_Instance.Get()) return profile->Level();
  return std::nullopt;
}

}  // namespace

void Connect() {
  engine::Services& services = engine::World::Current().services();
  if (auto* sink = dynamic_cast<engine::JsonLinesAnalytics*>(&services.analytics())) sink->SetLevelSource(CurrentLevel);
  if (auto* sink = dynamic_cast<engine::JsonLinesAnalytics*>(&services.remoteAnalytics()))
    sink->SetLevelSource(CurrentLevel);
}

}  // namespace AnalyticsLevel
