/*
 * Turns game events into event names and passes them to the current World's analytics sink. Level
 * events read the level from Profile, write it into a pattern and go out through LogEvent; ad
 * events join two enumerator names and take the same way. The sink is looked up again for each
 * event, so no reference to a World's service is kept between calls.
 */
#include "game/services/Analytics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/services/Services.h"
#include "game/persistence/Profile.h"
#include "game/services/AnalyticsLevel.h"

namespace {

engine::AnalyticsSink& Sink() { return engine::World::Current().services().analytics(); }

}  // namespace

void Analytics::Awake() { AnalyticsLevel::Connect(); }

void Analytics::Start() { engine::Log::Info(START_LOG); }

void Analytics::Init() { RequestConversion(); }

void Analytics::RequestConversion() { StartCoroutine(ConversionTask()); }

engine::Task Analytics::ConversionTask() { co_await engine::NextFrame{}; }

void Analytics::LogEvent(const std::string& name) { Sink().LogEvent(name); }

void Analytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
  Sink().LogEvent(name, param, value);
}

std::string Analytics::FormatLevelEvent(const std::string& pattern, int number) {
  static const std::string placeholder = "{0}";
  std::string out;
  size_t from = 0;
  // The search resumes at from, just past the placeholder, so inserted digits are not scanned
  // again. With "level_{0}_win" and 12 the loop appends "level_" and "12", and the append after it
  // adds "_win".
  for (size_t at = pattern.find(placeholder); at != std::string::npos; at = pattern.find(placeholder, from)) {
    out.append(pattern, from, at - from);
    out += std::to_string(number);
    from = at + placeholder.size();
  }
  out.append(pattern, from, std::string::npos);
  return out;
}

void Analytics::LogLevelEvent(const char* pattern) {
  Profile* profile = Profile::Instance();
  // Without a profile there is no level to name, so the event is dropped.
  if (!profile) return;
  LogEvent(FormatLevelEvent(pattern, profile->Level()));
}

void Analytics::LevelStart() { LogLevelEvent("level_{0}_start"); }
void Analytics::LevelComplete() { LogLevelEvent("level_{0}_win"); }
void Analytics::LevelFail() { LogLevelEvent("level_{0}_lose"); }
void Analytics::LevelRevive() { LogLevelEvent("level_{0}_revive"); }
void Analytics::LevelTimeout() { LogLevelEvent("level_{0}_timeout"); }

std::string Analytics::AdEventName(GAAdAction adAction, GAAdType adType) {
  const engine::EnumNames& actions = engine::EnumNamesOf<GAAdAction>();
  const engine::EnumNames& types = engine::EnumNamesOf<GAAdType>();
  const auto a = static_cast<size_t>(adAction);
  const auto t = static_cast<size_t>(adType);
  // A value beyond the name table is written as its number, which keeps the index in range: action
  // 9 with Banner gives "9_Banner".
  const std::string action = a < actions.count ? actions.names[a] : std::to_string(a);
  const std::string type = t < types.count ? types.names[t] : std::to_string(t);
  return action + "_" + type;
}

void Analytics::AdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName,
                        const std::string& adPlacement) {
  (void)adSdkName;
  (void)adPlacement;
  LogEvent(AdEventName(adAction, adType));
}
