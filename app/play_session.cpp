/*
 * Settles where a windowed game keeps its data and with which settings its world and window are
 * made. A caller picks the folder, builds a world from the config, and can then ask whether that
 * world's folder takes saves before it opens a window.
 */
#include "app/play_session.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/core/World.h"
#include "engine/io/Prefs.h"

namespace play {

std::string DefaultDataDir(std::string& note) {
  note.clear();
  // A variable that is set but empty counts as unset and leaves no note.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
    if (*xdg == '/') return std::string(xdg) + "/blobway";
    note = "XDG_DATA_HOME is not an absolute path; it is ignored";
  }
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/blobway";
  // Joined with "; " when XDG_DATA_HOME was already complained about, so one note carries both.
  if (home && *home) note += (note.empty() ? "" : "; ") + std::string("HOME is not an absolute path");
  return {};
}

engine::WorldConfig WindowedWorld(uint64_t seed, std::string dataDir, int width, int height, bool saves) {
  engine::WorldConfig config;
  config.seed = seed;
  config.dataDir = std::move(dataDir);
  config.saves = saves;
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

int RefuseUnusableDataFolder(engine::World& world, const char* command) {
  const engine::Prefs& prefs = world.prefs();
  // Both must hold to refuse: a stated reason, and saving that is actually failing.
  if (prefs.WriteRefusal().empty() || !prefs.SaveFailing()) return 0;
  std::fprintf(stderr, "blobway %s: %s%s\n", command, prefs.WriteRefusal().c_str(),
               prefs.HeldElsewhere() ? "; close it first or give another --data-dir DIR" : "");
  return 2;
}

}  // namespace play
