// JsonLinesAnalytics: an analytics service that appends one JSON line per event to a file
// (the desktop's "analytics.jsonl" in the data folder), flushed after every line so a crash
// loses nothing already sent:
//   {"service":"engine","name":"win_7","time":12.5,"level":7}
//   {"service":"remote","name":"x","param":"placement","value":"shop","time":3.25}
// "time" is real seconds since start-up; "level" is present when a level source is set and
// answers one. It serves as the engine's analytics or the cloud analytics (its dependency check
// answers on the next Pump: available when the file can be written). Failures are swallowed
// (one warning per sink). Services owns it; it owns its open file.
#pragma once

#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/RemoteAnalyticsService.h"

namespace engine {

class JsonLinesAnalytics final : public RemoteAnalyticsService {
 public:
  static constexpr const char* FILE_NAME = "analytics.jsonl";

  // service names the writer in each line ("engine", "remote"); clock answers real seconds.
  JsonLinesAnalytics(std::string filePath, std::string service, std::function<double()> clock);

  // Where "level" comes from (the game's current level); empty: no "level" key.
  void SetLevelSource(std::function<std::optional<int>()> source) { levelSource_ = std::move(source); }

  void LogEvent(const std::string& name) override;
  void LogEvent(const std::string& name, const std::string& param, const std::string& value) override;
  void CheckAndFixDependencies(CheckCallback done) override;
  void Pump() override;

  const std::string& filePath() const { return path_; }
  // Lines written since this sink was made.
  int written() const { return written_; }

 private:
  void Write(const std::string& name, const std::string* param, const std::string* value);
  bool Open();

  std::string path_;
  std::string openError_;  // why the file cannot be appended to, when known
  std::string service_;
  std::function<double()> clock_;
  std::function<std::optional<int>()> levelSource_;
  std::ofstream out_;
  bool failedOnce_ = false;
  int written_ = 0;
  std::vector<CheckCallback> pendingChecks_;
};

}  // namespace engine
