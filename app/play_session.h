// The windowed game's shared pieces for `play` and `screenshot`: the data folder and the World and
// window settings. Starting the game and the scripted player are the game's (game/tools/GameStart.h).
#pragma once

#include <cstdint>
#include <string>

#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/World.h"

namespace play {

// The player's data folder: $XDG_DATA_HOME/blobway, else ~/.local/share/blobway; empty when
// neither variable is set.
// note tells what was wrong with XDG_DATA_HOME or HOME when one of them could not be used.
std::string DefaultDataDir(std::string& note);

// The World of a game in a window of width x height pixels (a phone's screen density for that
// width); dataDir empty: a temporary profile.
// saves false: the data folder is read, never written.
engine::WorldConfig WindowedWorld(uint64_t seed, std::string dataDir, int width, int height, bool saves = true);
// 2 after one line on stderr when the world's data folder cannot be saved to (it is used by
// another game, or cannot be made); 0 when it can.
int RefuseUnusableDataFolder(engine::World& world, const char* command);
// A scripted session's window (screenshot, benchmark): exactly width x height pixels (neither
// resizable nor high-DPI), no vsync or frame cap, the window's own input ignored, no sound.
engine::SdlBackendOptions ScriptedWindow(int width, int height);

}  // namespace play
