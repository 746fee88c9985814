/*
 * Each event becomes one JSON object, built in memory first and then appended to a file that is
 * opened on first need. A failed write drops that event and closes the stream, so the next event
 * tries to open it again. Dependency checks wait in a list until Pump, which answers them all from
 * one attempt to open the same file.
 */
#include "engine/services/JsonLinesAnalytics.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace engine {

JsonLinesAnalytics::JsonLinesAnalytics(std::string filePath, std::string service, std::function<double()> clock)
    : path_(std::move(filePath)), service_(std::move(service)), clock_(std::move(clock)) {}

bool JsonLinesAnalytics::Open() {
  if (out_.is_open()) return true;
  // The error code keeps a failed directory creation from throwing; the open below then reports
  // the failure through its result.
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Only a regular file (or none yet) is appended to: opening a FIFO for writing would wait
  // for a reader, and the game with it.
  if (std::filesystem::exists(std::filesystem::symlink_status(path_, ec)) &&
      !std::filesystem::is_regular_file(std::filesystem::symlink_status(path_, ec))) {
    openError_ = "not a regular file";
    return false;
  }
  out_.open(path_, std::ios::app | std::ios::binary);
  return out_.is_open();
}

void JsonLinesAnalytics::Write(const std::string& name, const std::string* param, const std::string* value) {
  try {
    // The ordered type writes keys in insertion order, so each line starts with service and name.
    nlohmann::ordered_json line;
    line["service"] = service_;
    line["name"] = name;
    if (param) {
      line["param"] = *param;
      line["value"] = value ? *value : std::string();
    }
    // Without a clock the time is written as 0.
    line["time"] = clock_ ? clock_() : 0.0;
    if (levelSource_) {
      if (std::optional<int> level = levelSource_()) line["level"] = *level;
    }
    // Replacement instead of an exception for text that is not UTF-8: an event is never lost
    // over one odd character.
    const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    if (!Open()) throw std::runtime_error(openError_.empty() ? "cannot open the file for appending" : openError_);
    out_ << text << '\n';
    out_.flush();
    // Checked after the flush, because buffered output can fail only there; written_ therefore
    // counts flushed lines only.
    if (!out_) throw std::runtime_error("writing failed");
    ++written_;
  } catch (const std::exception& e) {
    out_.close();
    out_.clear();
    if (!failedOnce_) {
      failedOnce_ = true;
      Log::Warning("JsonLinesAnalytics: " + path_ + ": " + e.what() + "; events are dropped while it fails");
    }
  }
}

void JsonLinesAnalytics::LogEvent(const std::string& name) { Write(name, nullptr, nullptr); }

void JsonLinesAnalytics::LogEvent(const std::string& name, const std::string& param, const std::string& value) {
  Write(name, &param, &value);
}

void JsonLinesAnalytics::CheckAndFixDependencies(CheckCallback done) {
  if (done) pendingChecks_.push_back(std::move(done));
}

void JsonLinesAnalytics::Pump() {
  if (pendingChecks_.empty()) return;
  // Swapping the list out first lets a callback ask for another check without changing the vector
  // being looped over; that request waits for the next Pump.
  std::vector<CheckCallback> checks;
  checks.swap(pendingChecks_);
  DependencyCheckResult result;
  if (!Open()) {
    result.status = DependencyStatus::Unavailable;
    result.detail = "cannot write " + path_;
  }
  for (CheckCallback& cb : checks) cb(result);
}

}  // namespace engine
