// blobway play: opens the game in a window with the desktop's real services and runs it until the
// window closes. With --benchmark FRAMES it plays that many frames with the autoplay bot as fast
// as it can and prints the frame-time percentiles.
#include "app/play.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/Options.h"
#include "app/play_session.h"
#include "engine/backend/sdl/FrameTimeStats.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/tools/GameDebug.h"
#include "game/tools/GameStart.h"
#include "game/tools/ReplayRecorder.h"

namespace {

void PrintPlayUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway [play] [--level N] [--window WxH] [--fullscreen] [--data-dir DIR] [--seed S]\n"
               "       blobway play --benchmark FRAMES [--level N] [--window WxH] [--frame-times FILE]\n"
               "  opens blobway in a window (540x960 unless --window; F11 toggles full screen). Drag with\n"
               "  the mouse or a finger to steer; the arrow keys and space work too, and a gamepad (stick\n"
               "  or d-pad, A, Start, B). Esc pauses a run and backs out of a screen. The profile lives in\n"
               "  DIR (default $XDG_DATA_HOME/blobway or ~/.local/share/blobway); --level N first sets the\n"
               "  saved level to N. --debug shows the developer overlay (frame time, Next and Prev level\n"
               "  buttons) from the start; F3 turns it on and off.\n"
               "  --record FILE writes the session as a replay when the window closes (blobway replay FILE\n"
               "  plays it back, --verify checks it). While recording every frame advances the game by\n"
               "  exactly 1/60 s and the ads and analytics are the built-in offline ones, so a check can\n"
               "  re-simulate the session exactly.\n"
               "  --benchmark FRAMES plays FRAMES frames with the autoplay bot, without vsync or frame cap,\n"
               "  on a temporary profile, and prints the frame-time median, 95th and 99th percentiles, the\n"
               "  worst frame and the frames over 16.7 ms, then how long after the process started its first\n"
               "  frame (the splash) and the home screen's first frame were presented and what that time went\n"
               "  to. --frame-times FILE also writes every frame from the home screen's first on, one line\n"
               "  each: its number, \"home\" or \"run\", and its milliseconds in all, drawing and presenting.\n");
}

// The defaults here are what a plain start uses; RunPlay hands references to these fields to the
// option parser, which fills them in.
struct PlayArgs {
  // Unset is not the same as 1: the benchmark falls back to level 1, a recording to the saved
  // level, and a plain game hands the unset value on to StartGame.
  std::optional<int> level;
  int width = 540;
  int height = 960;
  bool fullscreen = false;
  // Empty: the player's default folder (the game) or a temporary profile (the benchmark).
  std::string dataDir;
  // When unset, the benchmark takes seed 1 so that runs compare, and the game draws a random one.
  std::optional<uint64_t> seed;
  // 0 means no benchmark was asked for. The option accepts 1 to 10000000, so a given value can't
  // be mistaken for it.
  int benchmarkFrames = 0;
  std::string frameTimesPath;  // the benchmark's frame-by-frame times, when given
  std::string recordPath;
  bool debug = false;
};

// Seconds since this process was started, from the kernel's start time (in clock ticks, so to
// about 10 ms); negative when that cannot be read.
double ProcessAgeSeconds() {
  // The start time in this file and CLOCK_BOOTTIME both count from boot, so their difference is
  // the age. With 100 ticks per second, a start at tick 123456 is 1234.56 s after boot; if the
  // clock now reads 1235.00, the process is 0.44 s old.
  std::ifstream stat("/proc/self/stat");
  std::string line;
  if (!std::getline(stat, line)) return -1;
  // The fields after the command name, which is in parentheses and may hold spaces: the first
  // is field 3 (the state), the start time field 22.
  const size_t close = line.rfind(')');
  // The search runs from the end because the command name may itself hold a closing parenthesis;
  // the last one on the line is the one that ends the name.
  if (close == std::string::npos) return -1;
  std::istringstream fields(line.substr(close + 1));
  std::string field;
  // Reads twenty words and keeps the last, so field ends up as field 22. A line with fewer words
  // gives -1.
  for (int i = 3; i <= 22; ++i)
    if (!(fields >> field)) return -1;
  const double ticks = std::strtod(field.c_str(), nullptr);
  const long perSecond = sysconf(_SC_CLK_TCK);
  timespec now{};
  if (perSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0) return -1;
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9 -
         ticks / static_cast<double>(perSecond);
}

// Runs in two phases: first up to 600 uncounted frames until the scripted player has started the
// level, then the requested frames, whose times go into the statistics. Returns 1 when the window
// can't open, the start control never appears or the frame-times file can't be written.
int Benchmark(const PlayArgs& args) {
  using Clock = std::chrono::steady_clock;
  const auto msSince = [](Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
  };
  // The steps of the start, for the start line's breakdown.
  const double enteredAge = ProcessAgeSeconds();
  // Taken right beside enteredAge, so a duration measured from here plus enteredAge is a time
  // since the process started: 50 ms of age and 200 ms on this clock make 250 ms.
  const Clock::time_point entered = Clock::now();
  // An empty data folder is a temporary profile, removed afterwards; a given one is read but
  // never written (the benchmark's bot must not play the player's profile on).
  engine::World world(
      play::WindowedWorld(args.seed.value_or(1), args.dataDir, args.width, args.height, args.dataDir.empty()));
  engine::SdlBackendOptions window = play::ScriptedWindow(args.width, args.height);
  window.splash = GameSplash();
  engine::SdlBackend backend(world, window);
  // Time spent on the world and the backend object before Open. It is added to the backend's
  // splash time below, to count the splash from entry to this function.
  const double openStartMs = msSince(entered);
  std::string error;
  if (!backend.Open(error)) {
    std::fprintf(stderr, "blobway play: %s\n", error.c_str());
    return 1;
  }
  const double openMs = msSince(entered);
  engine::Log::SetEchoLevel(engine::LogLevel::Warning);
  StartGame(world, args.level.value_or(1));
  ScriptedPlayer player(world, true);
  // Every frame's times, for --frame-times: the home screen's (true) or the run's.
  struct FrameTime {
    bool home;
    double ms, drawMs, swapMs;
  };
  // Stays empty unless --frame-times was given, so a long benchmark doesn't gather rows nobody
  // will read.
  std::vector<FrameTime> frames;
  // Call this after RunFrame: the drawing and presenting times come from the backend's last frame,
  // and calling it earlier would pair them with the wrong total.
  const auto keep = [&](bool home, double ms) {
    if (!args.frameTimesPath.empty())
      frames.push_back({home, ms, backend.lastRenderSeconds() * 1000.0, backend.lastSwapSeconds() * 1000.0});
  };
  // Frames up to the start tap (loading the screens) are not counted.
  double firstFrameAge = -1, firstFrameMs = 0, firstDrawMs = 0, firstSwapMs = 0;
  // 600 frames of 1/60 s are ten seconds of game time, which bounds the wait if the start control
  // never shows.
  for (int i = 0; i < 600 && !player.started(); ++i) {
    const Clock::time_point frameStart = Clock::now();
    backend.PumpEvents();
    player.BeforeFrame();
    // The game advances by a fixed 1/60 s however long the frame really took, so a slow and a fast
    // machine play the same steps and differ just in the measured times.
    backend.RunFrame(1.0 / 60.0);
    keep(true, msSince(frameStart));
    if (i == 0) {
      firstFrameAge = ProcessAgeSeconds();
      // The updating share in the start line is what remains of this: 80 ms in all, less 30 ms
      // drawing and 10 ms presenting, leaves 40 ms.
      firstFrameMs = msSince(frameStart);
      firstDrawMs = backend.lastRenderSeconds() * 1000.0;
      firstSwapMs = backend.lastSwapSeconds() * 1000.0;
    }
  }
  if (!player.started()) {
    std::fprintf(stderr, "blobway play: the home screen's start control never appeared\n");
    return 1;
  }
  engine::FrameTimeStats total, render, swap;
  double drawCalls = 0, triangles = 0, flushes = 0, chunksCulled = 0, chunksCoarser = 0;
  for (int i = 0; i < args.benchmarkFrames; ++i) {
    // The clock starts before the events are pumped, so a frame's total covers input, the player,
    // the update, drawing and presenting.
    const Clock::time_point t0 = Clock::now();
    // Closing the window ends the measuring early; the report then covers the frames played so
    // far, which is why it prints total.count() and not the requested number.
    if (!backend.PumpEvents()) break;
    player.BeforeFrame();
    backend.RunFrame(1.0 / 60.0);
    // Worked out once, so the statistics and the frame-times file hold the same figure for a
    // frame.
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    total.Add(ms);
    keep(false, ms);
    render.Add(backend.lastRenderSeconds() * 1000.0);
    swap.Add(backend.lastSwapSeconds() * 1000.0);
    const engine::SdlBackend::DrawStats drawn = backend.lastDrawStats();
    drawCalls += drawn.drawCalls;
    triangles += drawn.triangles;
    flushes += drawn.flushes;
    chunksCulled += drawn.chunksCulled;
    chunksCoarser += drawn.chunksCoarser;
  }
  // At least 1, so that the averages below come out as 0 and not as a division by zero when the
  // window closes before the first measured frame.
  const double n = std::max(1, total.count());
  std::printf("benchmark: level %d, %d frames at %dx%d, %s\n", args.level.value_or(1), total.count(),
              backend.drawableWidth(), backend.drawableHeight(), backend.glRenderer().c_str());
  std::printf("%s\n", engine::FrameTimeStats::Format(total.Summary()).c_str());
  std::printf(
      "drawing: median %.2f ms, p95 %.2f ms; presenting: median %.2f ms, p95 %.2f ms; per frame %.0f draw calls, "
      "%.0f triangles\n",
      render.Summary().median, render.Summary().p95, swap.Summary().median, swap.Summary().p95, drawCalls / n,
      triangles / n);
  std::printf(
      "scene: per frame %.1f hand-overs to the driver, %.0f parts of long meshes left out, %.0f parts of roads drawn "
      "coarser\n",
      flushes / n, chunksCulled / n, chunksCoarser / n);
  // A negative age means the process start time could not be read, and the start lines are left
  // out, as they all build on it.
  if (firstFrameAge >= 0) {
    // The first frame presented is the splash; the home screen's first frame follows once the
    // game has built it and the driver has drawn it.
    const double splashMs = openStartMs + backend.splashSeconds() * 1000.0;
    std::printf("start: first frame presented %.0f ms after the process started\n", enteredAge * 1000.0 + splashMs);
    std::printf("start home: the home screen's first frame presented %.0f ms after the process started\n",
                firstFrameAge * 1000.0);
    // The process's start time is known to about 10 ms, so the first step is as rough.
    std::printf(
        "start steps: %.0f ms loading the program, %.0f ms opening the window and the renderer (the splash presented "
        "after %.0f ms of it), %.0f ms the home screen's first frame (%.0f ms updating the game, %.0f ms drawing, %.0f "
        "ms "
        "presenting)\n",
        enteredAge * 1000.0, openMs, splashMs, firstFrameMs, firstFrameMs - firstDrawMs - firstSwapMs, firstDrawMs,
        firstSwapMs);
  }
  world.Quit();
  if (!args.frameTimesPath.empty()) {
    std::ofstream out(args.frameTimesPath);
    char line[96];
    // The numbering runs on from the home frames into the run: after 40 home frames, the first run
    // frame is number 41.
    for (size_t i = 0; i < frames.size(); ++i) {
      std::snprintf(line, sizeof line, "%zu %s %.2f %.2f %.2f\n", i + 1, frames[i].home ? "home" : "run", frames[i].ms,
                    frames[i].drawMs, frames[i].swapMs);
      out << line;
    }
    // A file that could not be opened is also caught here: the stream is then already in a failed
    // state, the writes above did nothing and flush reports it.
    if (!out.flush()) {
      std::fprintf(stderr, "blobway play: cannot write %s\n", args.frameTimesPath.c_str());
      return 1;
    }
  }
  return 0;
}

// Without --record this starts the game and returns what the backend's loop returns. With it, the
// session runs between a recorder's creation and its Finish, and is then saved.
int Play(const PlayArgs& args) {
  engine::World world(
      play::WindowedWorld(args.seed.value_or(std::random_device{}()), args.dataDir, args.width, args.height));
  // The check needs the world, since its prefs know whether the folder can be saved to, and it
  // comes before the backend so that a refusal never opens a window.
  if (const int refused = play::RefuseUnusableDataFolder(world, "play")) return refused;
  engine::SdlBackendOptions o;
  o.width = args.width;
  o.height = args.height;
  o.fullscreen = args.fullscreen;
  o.splash = GameSplash();
  const bool record = !args.recordPath.empty();
  // Real frame lengths vary from run to run, and so may answers from outside services; with both
  // fixed, a re-simulation can repeat the session frame by frame.
  if (record) {
    o.fixedFrameSeconds = 1.0 / 60.0;
    o.desktopServices = false;
  }
  engine::SdlBackend backend(world, o);
  if (args.debug) GameDebug::SetOverlayOn(true);
  std::string error;
  if (!backend.Open(error)) {
    std::fprintf(stderr, "blobway play: %s\n", error.c_str());
    return 1;
  }
  if (!record) {
    StartGame(world, args.level);
    return backend.Run();
  }
  ReplayHeader header;
  header.command = "play";
  // Read back from the world and not from args: without --seed the random value was drawn in the
  // call above and is kept nowhere else here.
  header.seed = world.config().seed;
  header.notes = "{\"player\":\"window\"}";
  ReplayRecorder recorder(world, header);
  // The header needs a definite number, so an unset level becomes the saved one here. The game is
  // started from the same header field, so the file and the session agree on the level.
  recorder.header().level = args.level.value_or(SavedLevel());
  StartRecordedGame(world, recorder.header().level);
  backend.Run();
  // Finish comes after the loop has ended, so the replay holds the whole session.
  const Replay replay = recorder.Finish();
  if (!SaveReplay(replay, args.recordPath, error)) {
    std::fprintf(stderr, "blobway play: %s\n", error.c_str());
    return 1;
  }
  std::printf("recorded %s: %zu frames, %s\n", args.recordPath.c_str(), replay.frames.size(),
              replay.header.outcome.c_str());
  return 0;
}

}  // namespace

// argv starts at the first flag, without the program name or the word play. Flags are parsed
// first, then combinations that don't go together are refused, and the data folder is settled
// last.
int RunPlay(int argc, char** argv) {
  PlayArgs args;
  app::Options options("play", PrintPlayUsage);
  options.Flag("--fullscreen", args.fullscreen);
  options.Flag("--debug", args.debug);
  options.Level(args.level);
  options.Window(args.width, args.height);
  options.DataDir(args.dataDir);
  options.Seed(args.seed);
  options.Count("--benchmark", 1, 10000000, args.benchmarkFrames);
  // The handler returns an empty string to accept the value, or the text of the complaint.
  options.Value("--record", [&args](const std::string& v) -> std::string {
    if (v.empty()) return "--record is empty";
    args.recordPath = v;
    return {};
  });
  options.Value("--frame-times", [&args](const std::string& v) -> std::string {
    if (v.empty()) return "--frame-times is empty";
    args.frameTimesPath = v;
    return {};
  });
  if (const std::optional<int> exit = options.Parse(argc, argv)) return *exit;
  if (!args.frameTimesPath.empty() && args.benchmarkFrames == 0)
    return options.Fail("--frame-times goes with --benchmark FRAMES");
  // The benchmark branches off before the data folder is chosen, because it takes an empty dataDir
  // as a request for a temporary profile. Choosing the default first would make it read the
  // player's own.
  if (args.benchmarkFrames > 0) {
    if (!args.recordPath.empty()) return options.Fail("--record records a game, not a benchmark");
    if (args.fullscreen) return options.Fail("--benchmark runs in a window; drop --fullscreen");
    return Benchmark(args);
  }
  // A note may come with a usable folder: with a relative XDG_DATA_HOME and a good HOME, the game
  // prints the note and goes on with the folder under HOME. With no folder at all, the note
  // becomes part of the error.
  std::string note;
  if (args.dataDir.empty()) args.dataDir = play::DefaultDataDir(note);
  if (args.dataDir.empty())
    return options.Fail("no data folder" + (note.empty() ? "" : " (" + note + ")") +
                        ": set HOME or XDG_DATA_HOME to an absolute path, or give --data-dir DIR");
  if (!note.empty()) std::fprintf(stderr, "blobway play: %s; using %s\n", note.c_str(), args.dataDir.c_str());
  return Play(args);
}
