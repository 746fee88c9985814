// The windowed game's shared pieces for `play` and `screenshot`: the data folder, the World and
// window settings, starting the game in a World (the start-up screen, with the profile's level
// set first when asked), and the scripted player of screenshot and benchmark runs.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"

class AutoPilot;
class Gameplay;

namespace play {

// The player's data folder: $XDG_DATA_HOME/blobway, else ~/.local/share/blobway; empty when
// neither variable is set.
std::string DefaultDataDir();

// The World of a game in a window of width x height pixels (a phone's screen density for that
// width); dataDir empty: a temporary profile.
engine::WorldConfig WindowedWorld(uint64_t seed, std::string dataDir, int width, int height);
// A scripted session's window (screenshot, benchmark): exactly width x height pixels (neither
// resizable nor high-DPI), no vsync or frame cap, the window's own input ignored, no sound.
engine::SdlBackendOptions ScriptedWindow(int width, int height);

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
