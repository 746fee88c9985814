/*
 * Judges one level template in two stages: it is built once and its parts are checked for errors
 * and gaps, then it is played through RunSimulator, first with the bot and then without steering.
 * Both stages write into one LevelCheckResult, and any text added to its problems makes the check
 * fail. A level that logs an error while building is not played, whereas a gap between parts is
 * noted and the runs still go ahead. Marking new kinds is a separate pass over several results,
 * made after their kinds are filled.
 */
#include "game/tools/LevelCheck.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/JsonWriter.h"
#include "engine/io/Resources.h"
#include "game/elements/Element.h"
#include "game/tools/RunSimulator.h"
#include "game/track/AssetManager.h"
#include "game/track/GroupPath.h"
#include "game/track/Level.h"

namespace {

// Builds the level in a World of its own and fills the build half of the result.
void CheckBuild(LevelCheckResult& r) {
  engine::World world;
  world.scenes().CreateScene("Check");
  engine::LogCapture log;
  const engine::GameObject* templ = world.resources().LoadTemplate(r.templatePath);
  if (!templ) {
    r.problems.push_back("no level template \"" + r.templatePath + "\" (missing or failed to load)");
    return;
  }
  r.kinds = LevelCheck::KindsOf(*templ);

  engine::GameObject& built = engine::Instantiate(*templ);
  Level* level = built.GetComponent<Level>();
  if (!level) {
    r.problems.push_back("the template has no Level component at its root");
    world.DestroyImmediate(built);
    return;
  }
  level->Init();
  r.length = level->Length();
  const engine::EnumNames& themes = engine::EnumNamesOf<EnvironmentTheme>();
  const size_t theme = static_cast<size_t>(level->theme);
  r.theme = theme < themes.count ? themes.names[theme] : std::to_string(theme);

  // Built means only that no error line was logged since the capture began, template loading
  // included; the early returns above leave it false, which keeps Check from starting any runs.
  r.built = true;
  for (const engine::LogLine& line : log.Lines()) {
    if (line.level != engine::LogLevel::Error) continue;
    r.built = false;
    r.problems.push_back("build error: " + line.text);
  }

  // A road starts with its first sample, a flight or a finish at its own position.
  r.joined = true;
  const auto& parts = level->LevelParts();
  for (size_t i = 1; i < parts.size(); ++i) {
    LevelPart* part = parts[i].Get();
    LevelPart* before = parts[i - 1].Get();
    // A reference whose part is gone is skipped, so neither of the pairs it belongs to is
    // measured.
    if (!part || !before) continue;
    const bool road = dynamic_cast<RoadCreator::GroupPath*>(part) != nullptr;
    const engine::Vec3 start = road ? part->GetPointAtTime(0) : part->transform().position();
    const float gap = engine::Distance(start, before->EndPoint());
    if (gap > LevelCheck::JOIN_TOLERANCE) {
      r.joined = false;
      char text[160];
      std::snprintf(text, sizeof text, "part %zu (%s) starts %.2f units from the end of part %zu", i, part->TypeName(),
                    static_cast<double>(gap), i - 1);
      r.problems.push_back(text);
    }
  }
  world.DestroyImmediate(built);
}

}  // namespace

nlohmann::ordered_json LevelCheckResult::ToJson() const {
  nlohmann::ordered_json j;
  j["level"] = level;
  j["template"] = templatePath;
  j["theme"] = theme;
  j["length"] = engine::JsonWriter::Tidy(length);
  // Two decimals are kept: 12.346 becomes 1234.6, rounds to 1235 and is written as 12.35.
  j["seconds"] = std::round(seconds * 100.0) / 100.0;
  j["kinds"] = kinds;
  j["newKinds"] = newKinds;
  j["botWins"] = botWins;
  j["noneLosses"] = noneLosses;
  j["runs"] = runs;
  j["ok"] = Ok();
  if (!problems.empty()) j["problems"] = problems;
  return j;
}

LevelCheckResult LevelCheck::Check(int level, int runs, const std::function<void()>& onRun) {
  LevelCheckResult r;
  r.level = level;
  r.runs = runs;
  r.templatePath = AssetManager::LevelPath(level);
  CheckBuild(r);
  if (!r.built) return r;

  double winSeconds = 0;
  for (const bool bot : {true, false}) {
    SimOptions options;
    options.level = level;
    options.runs = runs;
    options.seed = 1;
    options.bot = bot;
    const RunSimulator sim(options);
    for (int i = 0; i < runs; ++i) {
      const SimRunResult run = sim.RunOnce(i);
      if (bot && run.outcome == "win") {
        ++r.botWins;
        // Only won bot runs add time, so wins of 10 and 14 seconds beside one loss give a mean of
        // 12.
        winSeconds += run.frames * engine::HeadlessBackend::FRAME_SECONDS;
      }
      // Errors and timeouts do not count as losses here; they are reported as problems of their
      // own below.
      if (!bot && run.outcome == "lose") ++r.noneLosses;
      if (run.outcome == "error" || run.outcome == "timeout")
        r.problems.push_back(std::string(bot ? "bot" : "none") + " run " + std::to_string(i + 1) + ": " + run.outcome +
                             (run.error.empty() ? "" : " (" + run.error + ")"));
      if (onRun) onRun();
    }
  }
  r.seconds = r.botWins ? winSeconds / r.botWins : 0;
  // With runs at 0 neither this test nor the next adds a problem, so the result then rests on the
  // build alone.
  if (r.botWins < runs)
    r.problems.push_back("the bot won " + std::to_string(r.botWins) + " of " + std::to_string(runs) + " runs");
  if (level >= MUST_STEER_FROM && runs > 0 && r.noneLosses == 0)
    r.problems.push_back("the blob that never steers won every run");
  return r;
}

std::vector<std::string> LevelCheck::KindsOf(const engine::GameObject& levelTemplate) {
  std::set<std::string> kinds;
  // A group only carries its children; it is no kind of its own.
  for (const Element* e : levelTemplate.GetComponentsInChildren<Element>(true))
    if (std::string(e->TypeName()) != "GroupElement") kinds.insert(e->TypeName());
  return {kinds.begin(), kinds.end()};
}

// Each level's kinds join the seen set only after its own list is made: kinds {A, B} followed by
// {B, C} give new kinds {A, B} and {C}. The results must therefore come in level order.
void LevelCheck::MarkNewKinds(std::vector<LevelCheckResult>& results) {
  std::set<std::string> seen;
  for (LevelCheckResult& r : results) {
    r.newKinds.clear();
    for (const std::string& k : r.kinds)
      if (!seen.contains(k)) r.newKinds.push_back(k);
    seen.insert(r.kinds.begin(), r.kinds.end());
  }
}
