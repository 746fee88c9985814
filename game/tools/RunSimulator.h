// RunSimulator: plays whole runs of one level headless, as the game does them: a fresh World per
// run, the start-up screen loaded, the home screen's start control tapped through the Input,
// then frames until the run is won or lost (or a frame limit). The autoplay bot steers, or
// nothing does. Each run owns its World and backend for its duration; nothing outlives RunOnce.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class World;
}

struct SimOptions {
  int level = 1;
  int runs = 1;
  // Run i plays with seed + i.
  uint64_t seed = 1;
  // true: the autoplay bot steers; false: nothing touches the screen after the start tap.
  bool bot = true;
  // Folder of the saved profile; empty: a fresh temporary folder per run.
  std::string dataDir;
  // Frames a run may take after the start tap before it counts as a timeout.
  int maxFrames = 60 * 300;
  // Frames to wait for the home screen's start control to appear.
  int maxStartFrames = 600;
  // Asset folders of each run's World; empty: the game's own.
  std::vector<std::string> assetRoots;
};

struct SimRunResult {
  int run = 0;
  int level = 0;
  uint64_t seed = 0;
  // "win", "lose" or "timeout"; "error" when the run could not be started (see error).
  std::string outcome;
  bool landed = false;  // the finish landing happened
  float size = 0;       // the blob's size at the end
  int earnedGem = 0;
  int frames = 0;       // frames from the start tap to the end
  std::string error;

  nlohmann::json ToJson(const std::string& botName) const;
};

class RunSimulator {
 public:
  explicit RunSimulator(SimOptions options) : options_(std::move(options)) {}

  // Called at the end of each run, before its World goes (tests look at the services).
  using RunEndHook = std::function<void(engine::World&, const SimRunResult&)>;

  // Plays run index (0-based) of the options.
  SimRunResult RunOnce(int index, const RunEndHook& onEnd = {}) const;

  const SimOptions& options() const { return options_; }

 private:
  SimOptions options_;
};
