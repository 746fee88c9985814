// Analytics: reporter of custom events to the engine's analytics service (the World's
// analytics sink). Events carry no parameters but the optional one of LogEvent(name, param,
// value); what varies is written into the name. A Singleton on a persistent object; its only
// timed task is the one-frame conversion request. Nothing runs per frame.
#pragma once

#include <string>

#include "engine/task/Task.h"
#include "game/frame/Singleton.h"
#include "game/services/GAAdAction.h"
#include "game/services/GAAdType.h"

class Analytics : public Singleton<Analytics> {
  ENGINE_COMPONENT(Analytics)
 public:
  // The diagnostic line written when the reporter starts.
  static constexpr const char* START_LOG =
      "Analytics : ad impression reports are not forwarded; ad events are sent only through AdEvent";

  // Starts the conversion task (the gameplay screen calls it when created).
  void Init();
  // Starts the conversion task: waits one frame and ends without reporting anything.
  void RequestConversion();

  void LogEvent(const std::string& name);
  void LogEvent(const std::string& name, const std::string& param, const std::string& value);

  // "level_<Profile.Level>_start" and the other level events.
  void LevelStart();
  void LevelComplete();
  void LevelFail();
  void LevelRevive();
  void LevelTimeout();
  // Sends "<adAction>_<adType>" by the enumerators' names; the other two arguments are unused.
  void AdEvent(GAAdAction adAction, GAAdType adType, const std::string& adSdkName, const std::string& adPlacement);

  // "<action>_<type>" as AdEvent names it.
  static std::string AdEventName(GAAdAction adAction, GAAdType adType);
  // pattern with every "{0}" replaced by number in decimal.
  static std::string FormatLevelEvent(const std::string& pattern, int number);

  void Awake() override;
  void Start() override;

 private:
  engine::Task ConversionTask();
  void LogLevelEvent(const char* pattern);
};
