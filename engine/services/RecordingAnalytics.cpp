/*
 * Appends logged events to a list in call order, and holds dependency-check callbacks until Pump
 * answers them.
 */
#include "engine/services/RecordingAnalytics.h"

namespace engine {

void RecordingAnalytics::LogEvent(const std::string& name) { events_.push_back({name, false, {}, {}}); }

void RecordingAnalytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
  events_.push_back({name, true, param, value});
}

// An empty callback still counts as a check but queues nothing to answer.
void RecordingAnalytics::CheckAndFixDependencies(CheckCallback done) {
  ++dependencyChecks_;
  if (done) pendingChecks_.push_back(std::move(done));
}

void RecordingAnalytics::Pump() {
  std::vector<CheckCallback> batch;
  // Swapping first lets a callback ask for another check: it joins the emptied list and waits for
  // the next Pump.
  batch.swap(pendingChecks_);
  for (auto& cb : batch) cb(dependencyResult);
}

std::vector<std::string> RecordingAnalytics::names() const {
  std::vector<std::string> out;
  out.reserve(events_.size());
  for (const Event& e : events_) out.push_back(e.name);
  return out;
}

int RecordingAnalytics::Count(std::string_view name) const {
  int n = 0;
  for (const Event& e : events_)
    if (e.name == name) ++n;
  return n;
}

}  // namespace engine
