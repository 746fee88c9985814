#include "app/play_session.h"

#include <cstdlib>
#include <utility>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/HomeScene.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/tools/AutoPilot.h"
#include "game/tools/ScreenPilot.h"

namespace play {

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/blobway";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/blobway";
  return {};
}

engine::WorldConfig WindowedWorld(uint64_t seed, std::string dataDir, int width, int height) {
  engine::WorldConfig config;
  config.seed = seed;
  config.dataDir = std::move(dataDir);
  config.screen = {width, height, engine::SdlBackend::PhoneDensity(width)};
  return config;
}

engine::SdlBackendOptions ScriptedWindow(int width, int height) {
  return {.width = width,
          .height = height,
          .resizable = false,
          .highDpi = false,
          .vsync = false,
          .frameCap = false,
          .windowInput = false,
          .audio = false};
}

void StartGame(engine::World& world, std::optional<int> level) {
  if (level) {
    if (Profile* profile = Profile::Instance()) {
      profile->SetLevel(*level);
      profile->SaveData();
    }
  }
  world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);
}

ScriptedPlayer::ScriptedPlayer(engine::World& world, bool bot) : world_(world), bot_(bot) {
  // Scripted sessions (screenshots, benchmarks) show the run: they start past the home screen's
  // once-per-game start-up overlay, which would hold the start control back for six seconds.
  // Made before the queued start-up screen loads, so its home screen opens without the overlay.
  HomeScene::SetNum(1);
}
ScriptedPlayer::~ScriptedPlayer() = default;

void ScriptedPlayer::BeforeFrame() {
  engine::Input& input = world_.input();
  if (tapStage_ == 0) {
    engine::RectTransform* rect = ScreenPilot::StartControlRect(world_);
    if (!rect) return;
    world_.ui().UpdateLayout();
    input.SetPointer(rect->screenCenter(), true);
    tapStage_ = 1;
    return;
  }
  if (tapStage_ == 1) {
    input.SetPointer(input.pointerPosition(), false);
    tapStage_ = 2;
    return;
  }
  if (!bot_) return;
  Gameplay* game = Gameplay::Instance();
  if (game && game->IsPlaying() && game != run_.Get()) {
    // A new run (the first, or one after a reload): the bot looks at its level.
    run_ = game;
    pilot_ = std::make_unique<AutoPilot>(world_);
    pilot_->Scan();
  }
  if (pilot_) pilot_->BeforeFrame();
}

}  // namespace play
