// blobway play: opens the game in a window with the desktop's real services and runs it until the
// window closes. With --benchmark FRAMES it plays that many frames with the autoplay bot as fast
// as it can and prints the frame-time percentiles.
#include "app/play.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <string>

#include "app/play_session.h"
#include "engine/backend/sdl/FrameTimeStats.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

void PrintPlayUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway [play] [--level N] [--window WxH] [--fullscreen] [--data-dir DIR] [--seed S]\n"
               "       blobway play --benchmark FRAMES [--level N] [--window WxH]\n"
               "  opens blobway in a window (540x960 unless --window; F11 toggles full screen). Drag with\n"
               "  the mouse or a finger to steer; the arrow keys and space work too. The profile lives in\n"
               "  DIR (default $XDG_DATA_HOME/blobway or ~/.local/share/blobway); --level N first sets the\n"
               "  saved level to N.\n"
               "  --benchmark FRAMES plays FRAMES frames with the autoplay bot, without vsync or frame cap,\n"
               "  on a temporary profile, and prints the frame-time median, 95th and 99th percentiles, the\n"
               "  worst frame and the frames over 16.7 ms.\n");
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "blobway play: %s (try blobway play --help)\n", what.c_str());
  return 2;
}

struct PlayArgs {
  std::optional<int> level;
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  std::string dataDir;
  std::optional<uint64_t> seed;
  int benchmarkFrames = 0;
};

int Benchmark(const PlayArgs& args) {
  engine::WorldConfig config;
  config.seed = args.seed.value_or(1);
  config.dataDir = args.dataDir;  // empty: a temporary profile, removed afterwards
  config.screen = {args.width, args.height, engine::SdlBackend::PhoneDensity(args.width)};
  engine::World world(config);
  engine::SdlBackendOptions o;
  o.width = args.width;
  o.height = args.height;
  o.vsync = false;
  o.frameCap = false;
  o.resizable = false;
  o.highDpi = false;
  o.windowInput = false;
  o.audio = false;
  engine::SdlBackend backend(world, o);
  std::string error;
  if (!backend.Open(error)) {
    std::fprintf(stderr, "blobway play: %s\n", error.c_str());
    return 1;
  }
  engine::Log::SetEchoLevel(engine::LogLevel::Warning);
  play::StartGame(world, args.level.value_or(1));
  play::ScriptedPlayer player(world, true);
  // Frames up to the start tap (loading the screens) are not counted.
  for (int i = 0; i < 600 && !player.started(); ++i) {
    backend.PumpEvents();
    player.BeforeFrame();
    backend.RunFrame(1.0 / 60.0);
  }
  if (!player.started()) {
    std::fprintf(stderr, "blobway play: the home screen's start control never appeared\n");
    return 1;
  }
  engine::FrameTimeStats total, render, swap;
  double drawCalls = 0, triangles = 0;
  using Clock = std::chrono::steady_clock;
  for (int i = 0; i < args.benchmarkFrames; ++i) {
    const Clock::time_point t0 = Clock::now();
    if (!backend.PumpEvents()) break;
    player.BeforeFrame();
    backend.RunFrame(1.0 / 60.0);
    total.Add(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    render.Add(backend.lastRenderSeconds() * 1000.0);
    swap.Add(backend.lastSwapSeconds() * 1000.0);
    drawCalls += backend.renderer().sceneStats().drawCalls;
    triangles += backend.renderer().sceneStats().triangles;
  }
  const double n = std::max(1, total.count());
  std::printf("benchmark: level %d, %d frames at %dx%d, %s\n", args.level.value_or(1), total.count(),
              backend.drawableWidth(), backend.drawableHeight(), backend.glRenderer().c_str());
  std::printf("%s\n", engine::FrameTimeStats::Format(total.Summary()).c_str());
  std::printf(
      "drawing: median %.2f ms, p95 %.2f ms; presenting: median %.2f ms, p95 %.2f ms; per frame %.0f draw calls, "
      "%.0f triangles\n",
      render.Summary().median, render.Summary().p95, swap.Summary().median, swap.Summary().p95, drawCalls / n,
      triangles / n);
  world.Quit();
  return 0;
}

int Play(const PlayArgs& args) {
  engine::WorldConfig config;
  config.seed = args.seed.value_or(std::random_device{}());
  config.dataDir = args.dataDir.empty() ? play::DefaultDataDir() : args.dataDir;
  if (config.dataDir.empty()) return Fail("no data folder: set HOME or XDG_DATA_HOME, or give --data-dir DIR");
  config.screen = {args.width, args.height, engine::SdlBackend::PhoneDensity(args.width)};
  engine::World world(config);
  engine::SdlBackendOptions o;
  o.width = args.width;
  o.height = args.height;
  o.fullscreen = args.fullscreen;
  engine::SdlBackend backend(world, o);
  std::string error;
  if (!backend.Open(error)) {
    std::fprintf(stderr, "blobway play: %s\n", error.c_str());
    return 1;
  }
  play::StartGame(world, args.level);
  return backend.Run();
}

}  // namespace

int RunPlay(int argc, char** argv) {
  PlayArgs args;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintPlayUsage(stdout);
      return 0;
    }
    if (a == "--fullscreen") {
      args.fullscreen = true;
      continue;
    }
    const bool takesValue =
        a == "--level" || a == "--window" || a == "--data-dir" || a == "--seed" || a == "--benchmark";
    if (!takesValue) return Fail("unknown argument '" + a + "'");
    if (i + 1 >= argc) return Fail("missing the value after " + a);
    const std::string v = argv[++i];
    long long n = 0;
    if (a == "--level") {
      if (!play::ParseInt(v, 0, 1000000, n)) return Fail("--level '" + v + "' is not a whole number from 0 to 1000000");
      args.level = static_cast<int>(n);
    } else if (a == "--window") {
      if (!play::ParseWindowSize(v, args.width, args.height))
        return Fail("--window '" + v + "' is not WIDTHxHEIGHT with each from 64 to 8192 (e.g. 540x960)");
    } else if (a == "--data-dir") {
      std::error_code ec;
      if (v.empty()) return Fail("--data-dir is empty");
      if (std::filesystem::exists(v, ec) && !std::filesystem::is_directory(v, ec))
        return Fail("--data-dir '" + v + "' exists and is not a folder");
      args.dataDir = v;
    } else if (a == "--seed") {
      if (!play::ParseInt(v, 0, 4000000000000000000LL, n)) return Fail("--seed '" + v + "' is not a whole number >= 0");
      args.seed = static_cast<uint64_t>(n);
    } else {
      if (!play::ParseInt(v, 1, 10000000, n))
        return Fail("--benchmark '" + v + "' is not a whole number from 1 to 10000000");
      args.benchmarkFrames = static_cast<int>(n);
    }
  }
  if (args.benchmarkFrames > 0) {
    if (args.fullscreen) return Fail("--benchmark runs in a window; drop --fullscreen");
    return Benchmark(args);
  }
  return Play(args);
}
