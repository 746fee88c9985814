// LevelCheck: checks one level template the way a designer wants it checked before it ships: it
// builds (no error line, every part starts where the one before ends), the autoplay bot wins every
// run, and a blob that never steers loses at least one run from level 3 on (so the level asks
// for steering). Each run is a RunSimulator run in its own World; nothing outlives Check.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class GameObject;
}

struct LevelCheckResult {
  int level = 0;
  std::string templatePath;
  std::string theme;
  float length = 0;
  // Mean game time, seconds, of the bot's wins (0 without a win).
  double seconds = 0;
  // Element class names of the level's own parts (the shared finish left out), sorted.
  std::vector<std::string> kinds;
  // Kinds no earlier level uses (filled by the caller that knows the earlier levels).
  std::vector<std::string> newKinds;
  int botWins = 0;
  int noneLosses = 0;
  int runs = 0;
  bool built = false;
  bool joined = false;
  // What is wrong, one entry per fault (empty when ok).
  std::vector<std::string> problems;

  bool Ok() const { return problems.empty(); }
  // One JSON line: level, template, theme, length, seconds, kinds, newKinds, botWins,
  // noneLosses, runs, ok (and problems when not ok).
  nlohmann::ordered_json ToJson() const;
};

class LevelCheck {
 public:
  // The first level from which the blob that never steers has to lose a run.
  static constexpr int MUST_STEER_FROM = 3;
  // Distance, world units, within which a part counts as starting where its predecessor ends.
  static constexpr float JOIN_TOLERANCE = 0.05f;

  // Builds level (template "Levels/Level<level>") and plays it runs times with the bot and runs
  // times without steering, seeds 1..runs. newKinds stays empty. onRun is called after each run.
  static LevelCheckResult Check(int level, int runs, const std::function<void()>& onRun = {});
  // Element class names of a level template's own parts, groups left out, sorted (the shared finish is appended
  // only when a level is built, so it is not in the template).
  static std::vector<std::string> KindsOf(const engine::GameObject& levelTemplate);
  // Fills newKinds of each result from the kinds of the results before it (in order).
  static void MarkNewKinds(std::vector<LevelCheckResult>& results);
};
