// blobway screenshot: plays the game in a real window with a scripted player (the start tap and,
// with --bot auto, the autoplay bot) at the fixed frame step of 1/60 s, as fast as it can, up to
// a moment of game time, and writes that frame as a PNG of the window's size.
#include "app/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "app/play_session.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

namespace {

void PrintScreenshotUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway screenshot OUT.png [--level N] [--at SECONDS] [--bot auto|none] [--window WxH]\n"
               "                          [--seed S] [--data-dir DIR] [--screen NAME]\n"
               "  plays level N (default 1) in a window with the autoplay bot ('auto', the default) or with\n"
               "  the start tap only ('none'), simulated at 1/60 s a frame without waiting, until SECONDS of\n"
               "  game time (default 4), and writes that frame to OUT.png at the window's size (default\n"
               "  540x960). The profile is temporary unless --data-dir DIR. --screen NAME opens that screen\n"
               "  over the game instead of starting the run (Home keeps the start screen).\n");
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "blobway screenshot: %s (try blobway screenshot --help)\n", what.c_str());
  return 2;
}

constexpr const char* SCREENS[] = {"Home", "Result", "RewardSkin", "ChestRoom", "Settings", "Shop"};

}  // namespace

int RunScreenshot(int argc, char** argv) {
  std::string out;
  int level = 1;
  double at = 4.0;
  bool bot = true;
  int width = 540, height = 960;
  uint64_t seed = 1;
  std::string dataDir;
  std::string screen;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintScreenshotUsage(stdout);
      return 0;
    }
    if (a.rfind("--", 0) != 0) {
      if (!out.empty()) return Fail("more than one output file ('" + out + "' and '" + a + "')");
      out = a;
      continue;
    }
    const bool takesValue = a == "--level" || a == "--at" || a == "--bot" || a == "--window" || a == "--seed" ||
                            a == "--data-dir" || a == "--screen";
    if (!takesValue) return Fail("unknown argument '" + a + "'");
    if (i + 1 >= argc) return Fail("missing the value after " + a);
    const std::string v = argv[++i];
    long long n = 0;
    if (a == "--level") {
      if (!play::ParseInt(v, 0, 1000000, n)) return Fail("--level '" + v + "' is not a whole number from 0 to 1000000");
      level = static_cast<int>(n);
    } else if (a == "--at") {
      if (!play::ParseSeconds(v, at)) return Fail("--at '" + v + "' is not a number of seconds from 0 to 86400");
    } else if (a == "--bot") {
      if (v != "auto" && v != "none") return Fail("--bot '" + v + "' is neither 'auto' nor 'none'");
      bot = v == "auto";
    } else if (a == "--window") {
      if (!play::ParseWindowSize(v, width, height))
        return Fail("--window '" + v + "' is not WIDTHxHEIGHT with each from 64 to 8192 (e.g. 540x960)");
    } else if (a == "--seed") {
      if (!play::ParseInt(v, 0, 4000000000000000000LL, n)) return Fail("--seed '" + v + "' is not a whole number >= 0");
      seed = static_cast<uint64_t>(n);
    } else if (a == "--data-dir") {
      std::error_code ec;
      if (v.empty()) return Fail("--data-dir is empty");
      if (std::filesystem::exists(v, ec) && !std::filesystem::is_directory(v, ec))
        return Fail("--data-dir '" + v + "' exists and is not a folder");
      dataDir = v;
    } else {
      bool known = false;
      for (const char* s : SCREENS) known = known || v == s;
      if (!known) return Fail("--screen '" + v + "' is not one of Home, Result, RewardSkin, ChestRoom, Settings, Shop");
      screen = v;
    }
  }
  if (out.empty()) return Fail("missing the output file OUT.png");
  if (std::filesystem::path(out).extension() != ".png")
    return Fail("the output file '" + out + "' does not end in .png");
  const std::filesystem::path parent = std::filesystem::path(out).parent_path();
  std::error_code ec;
  if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
    return Fail("the folder of '" + out + "' does not exist");

  engine::WorldConfig config;
  config.seed = seed;
  config.dataDir = dataDir;
  config.screen = {width, height, engine::SdlBackend::PhoneDensity(width)};
  engine::World world(config);
  engine::SdlBackendOptions o;
  o.width = width;
  o.height = height;
  o.resizable = false;
  o.highDpi = false;  // the picture has the window's size
  o.vsync = false;
  o.frameCap = false;
  o.windowInput = false;
  o.audio = false;
  engine::SdlBackend backend(world, o);
  std::string error;
  if (!backend.Open(error)) {
    std::fprintf(stderr, "blobway screenshot: %s\n", error.c_str());
    return 1;
  }
  engine::Log::SetEchoLevel(engine::LogLevel::Warning);
  play::StartGame(world, level);
  // With a screen to show, the run is never started: the screen opens once the start screen is up.
  play::ScriptedPlayer player(world, screen.empty() && bot);
  bool opened = screen.empty() || screen == "Home";
  constexpr double STEP = 1.0 / 60.0;
  while (world.time().time + STEP * 0.5 < at) {
    if (!backend.PumpEvents()) return Fail("the window was closed");
    if (screen.empty()) {
      player.BeforeFrame();
    } else if (!opened && world.time().time > 0.5) {
      world.scenes().LoadScene(screen, engine::LoadSceneMode::Additive);
      opened = true;
    }
    backend.RunFrame(STEP, engine::SdlBackend::Output::None);
  }
  backend.PumpEvents();
  if (screen.empty()) player.BeforeFrame();
  backend.RunFrame(STEP, engine::SdlBackend::Output::Offscreen);
  if (!engine::gl::WritePng(out, backend.lastFrameWidth(), backend.lastFrameHeight(), backend.lastFrame(), error)) {
    std::fprintf(stderr, "blobway screenshot: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s: %dx%d, level %d at %.2f s of game time\n", out.c_str(), backend.lastFrameWidth(),
              backend.lastFrameHeight(), level, world.time().time);
  return 0;
}
