#include "app/play_session.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/meta/HomeScene.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/run/StartControl.h"
#include "game/tools/AutoPilot.h"

namespace play {

bool ParseInt(const std::string& text, long long lo, long long hi, long long& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0 || v > 86400) return false;
  out = v;
  return true;
}

bool ParseWindowSize(const std::string& text, int& width, int& height) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  long long w = 0, h = 0;
  if (!ParseInt(text.substr(0, x), 64, 8192, w) || !ParseInt(text.substr(x + 1), 64, 8192, h)) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/blobway";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/blobway";
  return {};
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
    StartControl* control = world_.FindObjectOfType<StartControl>();
    auto* rect = control ? control->GetComponent<engine::RectTransform>() : nullptr;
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
