/*
 * Walks a range of levels and yields one Shot for each level it settles, with the errors logged
 * meanwhile. AfterFrame, meant to be called once per frame, alternates between waiting for a fresh
 * gameplay screen and waiting for the picture, and returns nothing in between. The saved level
 * must already stand at the first level, since nothing here sets it beforehand.
 */
#include "game/tools/ScreenshotTour.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "game/frame/SceneID.h"
#include "game/frame/SceneMaster.h"
#include "game/meta/HomeScene.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/tools/GameDebug.h"
#include "game/tools/ScreenPilot.h"
#include "game/track/AssetManager.h"

int ScreenshotTour::ShippedLevels() { return AssetManager::levelCount; }

ScreenshotTour::ScreenshotTour(engine::World& world, int first, int last, std::string folder)
    : world_(world), level_(first), last_(last) {
  GameDebug::SetScreenshotFolder(std::move(folder));
  // The pictures are of the levels: the home screen's once-per-game start-up overlay is skipped.
  HomeScene::SetNum(1);
  logSink_ = engine::Log::AddSink([this](const engine::LogLine& line) {
    if (line.level == engine::LogLevel::Error) errors_.push_back(line.text);
  });
  // An empty range, such as first 5 and last 4, is done before any frame.
  done_ = first > last;
}

// The sink captured this, so it must not outlive the object.
ScreenshotTour::~ScreenshotTour() { engine::Log::RemoveSink(logSink_); }

std::optional<ScreenshotTour::Shot> ScreenshotTour::Finish(std::string file) {
  Shot shot{.level = level_, .file = std::move(file), .errors = std::move(errors_)};
  errors_.clear();
  // Remembered so that AfterFrame does not take the outgoing run for the next level's.
  finishedRun_ = Gameplay::Instance();
  shooting_ = false;
  frames_ = 0;
  // A timeout has already set done_, and it must stay set even with levels left.
  done_ = done_ || level_ >= last_;
  ++level_;
  return shot;
}

std::optional<ScreenshotTour::Shot> ScreenshotTour::AfterFrame() {
  if (done_) return std::nullopt;
  ++frames_;
  Profile* profile = Profile::Instance();
  if (!profile) {
    done_ = true;
    // Bypasses Finish, so errors gathered so far are not in this Shot.
    return Shot{.level = level_, .errors = {"no profile: the saved level cannot be raised"}};
  }
  if (shooting_) {
    // The routine raises the level in the frame it asks for the picture, after asking.
    if (profile->Level() == level_ + 1) return Finish(file_);
    if (frames_ > MAX_WAIT_FRAMES) {
      done_ = true;
      errors_.push_back("the picture was not taken within " + std::to_string(MAX_WAIT_FRAMES) + " frames");
      return Finish({});
    }
    return std::nullopt;
  }
  Gameplay* game = Gameplay::Instance();
  GameDebug* debug = world_.FindObjectOfType<GameDebug>();
  const bool ready = game && game != finishedRun_.Get() && game->CurrentState() == Gameplay::GameState::Init && debug &&
                     ScreenPilot::StartControlRect(world_);
  if (!ready) {
    if (frames_ > MAX_WAIT_FRAMES) {
      done_ = true;
      errors_.push_back("the gameplay screen did not come up within " + std::to_string(MAX_WAIT_FRAMES) + " frames");
      return Finish({});
    }
    return std::nullopt;
  }
  // Raise first, then reload: with errors at level 7, 8 is saved before the screen is loaded
  // again. The Shot's empty file name tells that no picture exists.
  if (!errors_.empty()) {
    // The screen may show another level than the one named: no picture; on to the next level
    // as the routine would go.
    profile->SetLevel(level_ + 1);
    if (SceneMaster* scenes = SceneMaster::Instance()) scenes->ReloadScene(SceneID::Gameplay);
    return Finish({});
  }
  file_ = (std::filesystem::path(GameDebug::ScreenshotFolder()) / GameDebug::ScreenshotPath(level_)).string();
  debug->StartCoroutine(debug->IEAutoScreenshot());
  shooting_ = true;
  // The picture gets a full frame budget of its own, whatever the screen took to come up.
  frames_ = 0;
  return std::nullopt;
}
