/*
 * Brings the game up at a chosen level and screen, and plays it through scripted pointer input.
 * StartGame loads the main scene, and the screen helpers then open another screen or check that
 * one has its controller. ScriptedPlayer is stepped once before each frame: it clears a rating
 * prompt, taps the start control, and then, if it has a bot, hands the pointer to an AutoPilot
 * made afresh for each run.
 */
#include "game/tools/GameStart.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/frame/Scene.h"
#include "game/frame/SceneMaster.h"
#include "game/meta/HomeScene.h"
#include "game/persistence/Profile.h"
#include "game/run/Gameplay.h"
#include "game/tools/AutoPilot.h"
#include "game/tools/ScreenPilot.h"

// With no level given the saved one stays. A given level is stored before the scene load, so
// whatever the load starts already finds it in the profile.
void StartGame(engine::World& world, std::optional<int> level) {
  if (level) {
    if (Profile* profile = Profile::Instance()) {
      profile->SetLevel(*level);
      profile->SaveData();
    }
  }
  world.scenes().LoadScene("Main", engine::LoadSceneMode::Single);
}

engine::SplashCard GameSplash() {
  // As the home screen's LoadingScreenStart, its Title and its Tagline are authored.
  engine::SplashCard card;
  card.background = {0.13f, 0.15f, 0.38f, 1.0f};
  card.lines.push_back({.text = "BLOBWAY",
                        .fontSize = 170,
                        .center = {0, 130},
                        .size = {1000, 200},
                        .color = {1.0f, 0.84f, 0.25f, 1.0f},
                        .bold = true});
  card.lines.push_back({.text = "RUN, GROW, SURVIVE!",
                        .fontSize = 50,
                        .center = {0, 10},
                        .size = {1000, 80},
                        .color = {1.0f, 1.0f, 1.0f, 0.8f},
                        .bold = false});
  return card;
}

int SavedLevel() {
  const Profile* profile = Profile::Instance();
  return profile ? profile->Level() : 1;
}

// Settings opens on top of the home screen; for other screens home is closed first. The additive
// load leaves the remaining scenes in place.
void OpenScreenAfterStart(engine::World& world, const std::string& screen) {
  if (SceneMaster* scenes = SceneMaster::Instance(); scenes && screen != SceneName(SceneID::Settings))
    scenes->CloseScene(SceneID::Home);
  world.scenes().LoadScene(screen, engine::LoadSceneMode::Additive);
}

// A scene that is not loaded counts as having no controller; otherwise the search stops at the
// first root that holds one.
bool ScreenHasController(engine::World& world, const std::string& name) {
  const engine::Scene* loaded = world.scenes().GetSceneByName(name);
  if (!loaded) return false;
  for (size_t i = 0; i < loaded->rootCount(); ++i)
    if (loaded->root(i).GetComponentInChildren<Scene>(true)) return true;
  return false;
}

ScriptedPlayer::ScriptedPlayer(engine::World& world, bool bot) : world_(world), bot_(bot) { HomeScene::SetNum(1); }
// Defined here, where AutoPilot is a complete type, because deleting it through the owning pointer
// needs that.
ScriptedPlayer::~ScriptedPlayer() = default;

void ScriptedPlayer::BeforeFrame() {
  engine::Input& input = world_.input();
  // Releases the press on the prompt one frame after it. tapStage_ is still 0, so the next call
  // looks for a prompt again before it tries the start control.
  if (laterPressed_) {
    input.SetPointer(input.pointerPosition(), false);
    laterPressed_ = false;
    return;
  }
  if (tapStage_ == 0) {
    // A rating prompt over the start is put off unanswered first, as the simulator does: its
    // backdrop takes the start tap, and the run would never begin.
    if (engine::RectTransform* later = ScreenPilot::RatePromptLaterButton(world_)) {
      input.SetPointer(later->screenCenter(), true);
      laterPressed_ = true;
      return;
    }
    engine::RectTransform* rect = ScreenPilot::StartControlRect(world_);
    // The start control may not be there yet; the stage stays 0 and the next frame tries again.
    if (!rect) return;
    // The layout is brought up to date first, so the centre read below is where the control now
    // stands.
    world_.ui().UpdateLayout();
    input.SetPointer(rect->screenCenter(), true);
    tapStage_ = 1;
    return;
  }
  // Press and release fall on consecutive frames at the same point, which makes a tap: press on
  // frame 1, release on frame 2, and the bot acts from frame 3 at the earliest.
  if (tapStage_ == 1) {
    input.SetPointer(input.pointerPosition(), false);
    tapStage_ = 2;
    return;
  }
  if (!bot_) return;
  Gameplay* game = Gameplay::Instance();
  // Comparing with run_ makes the scan happen once per run, and waiting for IsPlaying delays it
  // until play has begun. A new pilot also drops the old one's drag and collected colliders.
  if (game && game->IsPlaying() && game != run_.Get()) {
    // A new run (the first, or one after a reload): the bot looks at its level.
    run_ = game;
    pilot_ = std::make_unique<AutoPilot>(world_);
    pilot_->Scan();
  }
  if (pilot_) pilot_->BeforeFrame();
}
