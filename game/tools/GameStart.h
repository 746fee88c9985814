// GameStart: how the app and the tools start a game in a World and script it: the saved level set
// first when one is asked for, the start-up screen queued; a screen opened once the start screen
// is up; and the scripted player of screenshots and benchmarks.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/SplashCard.h"

class AutoPilot;
class Gameplay;

// Sets the saved level (when given) and queues the start-up screen, as the game starts itself.
void StartGame(engine::World& world, std::optional<int> level);

// The window's splash, shown until the game's first frame is drawn: the start-up overlay's
// background with its title and tagline where the overlay puts them, so on the player's first
// start the overlay takes the splash's place without a jump.
engine::SplashCard GameSplash();

// The saved level (1 without a profile).
int SavedLevel();

// Queues opening screen over the loaded ones, as the game opens it once the start screen is up:
// the settings over the home screen, any other screen (one shown after a run) in its place, the
// home screen closed first so that its start card does not cover it.
void OpenScreenAfterStart(engine::World& world, const std::string& screen);

// Whether the loaded screen named name has a screen controller (a Scene component) on a root: a
// screen without one is only a placeholder canvas.
bool ScreenHasController(engine::World& world, const std::string& name);

// A scripted player: taps the home screen's start control through the World's input as soon as
// it shows, then, with the bot, steers with the autoplay bot every frame, as a player would. Made
// before the start-up screen loads, it also skips the home screen's once-per-game start-up
// overlay, which would hold the start control back for six seconds, and puts off a rating prompt
// shown over the start control (its "later" button) before the start tap.
class ScriptedPlayer {
 public:
  ScriptedPlayer(engine::World& world, bool bot);
  ~ScriptedPlayer();
  ScriptedPlayer(const ScriptedPlayer&) = delete;
  ScriptedPlayer& operator=(const ScriptedPlayer&) = delete;

  // Call before every frame: the start tap, or the bot's drag for the coming frame.
  void BeforeFrame();
  // The start tap has been made and released.
  bool started() const { return tapStage_ == 2; }

 private:
  engine::World& world_;
  bool bot_;
  int tapStage_ = 0;           // 0 waiting for the start control, 1 pressed, 2 released
  bool laterPressed_ = false;  // the rating prompt's "later" is held down this frame
  std::unique_ptr<AutoPilot> pilot_;
  engine::Ref<Gameplay> run_;  // the run the bot was set up for
};
