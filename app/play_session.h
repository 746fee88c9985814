// The windowed game's shared pieces for `play` and `screenshot`: parsing of the common flags,
// the data folder, starting the game in a World (the start-up screen, with the profile's level
// set first when asked), and the scripted player of screenshot and benchmark runs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Ref.h"

class AutoPilot;
class Gameplay;

namespace engine {
class World;
}  // namespace engine

namespace play {

// "540x960" -> width, height (each 64..8192); false otherwise.
bool ParseWindowSize(const std::string& text, int& width, int& height);
// A whole number in [lo, hi]; false otherwise.
bool ParseInt(const std::string& text, long long lo, long long hi, long long& out);
// A finite number of seconds from 0 to one day; false otherwise.
bool ParseSeconds(const std::string& text, double& out);

// The player's data folder: $XDG_DATA_HOME/blobway, else ~/.local/share/blobway; empty when
// neither variable is set.
std::string DefaultDataDir();

// Sets the saved level (when given) and queues the start-up screen.
void StartGame(engine::World& world, std::optional<int> level);

// A scripted player: taps the home screen's start control through the World's input as soon as
// it shows, then, with the bot, steers with the autoplay bot every frame, as a player would.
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
  int tapStage_ = 0;  // 0 waiting for the start control, 1 pressed, 2 released
  std::unique_ptr<AutoPilot> pilot_;
  engine::Ref<Gameplay> run_;  // the run the bot was set up for
};

}  // namespace play
