// RunSimulator: plays whole runs of one level headless, as the game does them: a fresh World per
// run, the start-up screen loaded, the home screen's start control tapped through the Input,
// then frames until the run is won or lost (or a frame limit). The autoplay bot steers, or
// nothing does. Each run owns its World and backend for its duration; nothing outlives RunOnce.
// RunMeta instead plays all runs in one World with the screens between them, as a player goes
// from run to run (the screen bot, ScreenPilot, plays those screens).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/tools/Replay.h"

namespace engine {
class HeadlessBackend;
class World;
}  // namespace engine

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
  // RunMeta: take the rewarded ads the screens between runs offer.
  bool watchAds = false;
  // RunMeta: frames a screen between runs may take to offer its way on.
  int maxScreenFrames = 60 * 20;
  // Records the game (RunOnce: run 0 only; RunMeta: all its runs) as a replay into this file.
  std::string recordPath;
  // Frames after the start tap at which the run is paused with the pause button, then resumed
  // PAUSE_FRAMES later with the resume button (the bot lifts its finger for the taps); < 0: never.
  int pauseAt = -1;
  static constexpr int PAUSE_FRAMES = 90;
};

struct SimRunResult {
  int run = 0;
  int level = 0;
  uint64_t seed = 0;
  // "win", "lose" or "timeout"; "error" when the run could not be started (see error).
  std::string outcome;
  // Why the profile could not be saved after this run ("" when it was); not in the JSON line.
  std::string saveError;
  bool landed = false;  // the finish landing happened
  float size = 0;       // the blob's size at the end
  int earnedGem = 0;
  int frames = 0;  // frames from the start tap to the end
  std::string error;
  // The finish multiplier at the end (1 + the balloons passed near their centre).
  int xCount = 1;
  // Body parts knocked off and given back while the run was played, not counting the finish's
  // bubble form and the landing.
  int partsLost = 0;
  int partsRegained = 0;
  // Gem pickups taken in the run (each 2 of earnedGem and 1 of the profile's gems).
  int gems = 0;
  // The profile's keys after the run (RunMeta: after the screens that followed it); with a
  // fresh profile the keys taken in the run.
  int keys = 0;
  // RunMeta only: the profile after the screens that followed the run, and those screens.
  bool meta = false;
  int coins = 0;
  float skinProgress = 0;
  std::vector<std::string> screensVisited;
  // Catalogue skins owned, and whether the rating prompt has been answered.
  int skinsOwned = 0;
  bool rated = false;
  // The replay file written, when recording.
  std::string replayPath;

  nlohmann::json ToJson(const std::string& botName) const;
};

class RunSimulator {
 public:
  explicit RunSimulator(SimOptions options) : options_(std::move(options)) {}

  // Called at the end of each run, before its World goes (tests look at the services).
  using RunEndHook = std::function<void(engine::World&, const SimRunResult&)>;

  // Plays run index (0-based) of the options.
  SimRunResult RunOnce(int index, const RunEndHook& onEnd = {}) const;
  // Plays options.runs runs in one World (seed options.seed; the level is set before the first
  // run, then the game moves it), each followed by the screens between runs; onRun receives
  // each run's result once those screens are done. Stops after a run that did not end in a win
  // or a loss, or whose screens gave no way on (its outcome "error").
  void RunMeta(const std::function<void(const SimRunResult&)>& onRun) const;

  const SimOptions& options() const { return options_; }

 private:
  // From the loaded start-up or gameplay screen: taps the start control once it can be reached
  // (past the start-up overlay), plays the run to its end and fills result.
  void PlayRun(engine::World& world, engine::HeadlessBackend& backend, SimRunResult& result) const;
  // The header a replay of these options starts with: what recorded it, the level and seed, and
  // the notes on how the runs were played.
  ReplayHeader HeaderFor(const std::string& command, uint64_t seed) const;

  SimOptions options_;
};
