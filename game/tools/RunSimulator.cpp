#include "game/tools/RunSimulator.h"

#include <cmath>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/Profile.h"
#include "game/player/Blob.h"
#include "game/player/Character.h"
#include "game/run/Gameplay.h"
#include "game/run/StartControl.h"
#include "game/tools/AutoPilot.h"

namespace {

// The home screen's start control, once it is loaded and shown.
engine::RectTransform* FindStartControl(engine::World& world) {
  StartControl* control = world.FindObjectOfType<StartControl>();
  return control ? control->GetComponent<engine::RectTransform>() : nullptr;
}

bool Ended(const Gameplay* game) {
  if (!game) return true;
  const Gameplay::GameState s = game->CurrentState();
  return s == Gameplay::GameState::Win || s == Gameplay::GameState::Lose;
}

}  // namespace

nlohmann::json SimRunResult::ToJson(const std::string& botName) const {
  nlohmann::json j = {{"run", run},       {"level", level},           {"seed", seed},
                      {"bot", botName},   {"outcome", outcome},       {"landed", landed},
                      {"size", std::round(static_cast<double>(size) * 10000.0) / 10000.0},     {"earnedGem", earnedGem},   {"frames", frames}};
  if (!error.empty()) j["error"] = error;
  return j;
}

SimRunResult RunSimulator::RunOnce(int index, const RunEndHook& onEnd) const {
  SimRunResult result;
  result.run = index;
  result.level = options_.level;
  result.seed = options_.seed + static_cast<uint64_t>(index);

  engine::WorldConfig config;
  config.seed = result.seed;
  config.dataDir = options_.dataDir;
  config.assetRoots = options_.assetRoots;
  engine::World world(config);
  engine::HeadlessBackend backend(world);

  // The profile's level decides which template the run builds.
  if (Profile* profile = Profile::Instance()) {
    profile->SetLevel(options_.level);
    profile->SaveData();
  }
  world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);

  engine::RectTransform* start = nullptr;
  backend.RunUntil([&] { return (start = FindStartControl(world)) != nullptr; }, options_.maxStartFrames);
  if (!start || !Gameplay::Instance()) {
    result.outcome = "error";
    result.error = !start ? "the home screen's start control did not appear" : "no run controller in the start-up screen";
    return result;
  }
  // A player's tap on the start control.
  backend.TapRect(*start);
  Gameplay* game = Gameplay::Instance();
  if (!game || !game->IsPlaying()) {
    result.outcome = "error";
    result.error = "the tap on the start control did not start the run";
    return result;
  }

  AutoPilot pilot(world);
  if (options_.bot) pilot.Scan();
  while (!Ended(Gameplay::Instance()) && result.frames < options_.maxFrames) {
    if (options_.bot) pilot.BeforeFrame();
    backend.RunFrame();
    ++result.frames;
  }

  game = Gameplay::Instance();
  if (!game) {
    result.outcome = "error";
    result.error = "the run controller went away during the run";
    return result;
  }
  switch (game->CurrentState()) {
    case Gameplay::GameState::Win: result.outcome = "win"; break;
    case Gameplay::GameState::Lose: result.outcome = "lose"; break;
    default: result.outcome = "timeout"; break;
  }
  result.landed = game->Finished();
  const Character* ch = game->Character();
  const Blob* blob = ch ? ch->Blob() : nullptr;
  result.size = blob ? blob->Size() : 0.0f;
  result.earnedGem = game->EarnedGem();
  if (onEnd) onEnd(world, result);
  return result;
}
