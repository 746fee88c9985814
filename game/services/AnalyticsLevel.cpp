/*
 * Hands the sinks a function to ask for the level, not a number fixed when connecting.
 */
#include "game/services/AnalyticsLevel.h"

#include <optional>

#include "engine/core/World.h"
#include "engine/services/JsonLinesAnalytics.h"
#include "engine/services/Services.h"
#include "game/persistence/Profile.h"

namespace AnalyticsLevel {

namespace {

std::optional<int> CurrentLevel() {
  if (Profile* profile = Profile::Existing()) return profile->Level();
  return std::nullopt;
}

}  // namespace

void Connect() {
  engine::Services& services = engine::World::Current().services();
  // The pointer form of dynamic_cast gives null for another kind of sink, which is then left
  // alone; each service is tested separately.
  if (auto* sink = dynamic_cast<engine::JsonLinesAnalytics*>(&services.analytics())) sink->SetLevelSource(CurrentLevel);
  if (auto* sink = dynamic_cast<engine::JsonLinesAnalytics*>(&services.remoteAnalytics()))
    sink->SetLevelSource(CurrentLevel);
}

}  // namespace AnalyticsLevel
