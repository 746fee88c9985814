#include "app/play_session.h"

#include <cstdlib>
#include <utility>

#include "engine/core/World.h"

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

}  // namespace play
