// blobway screenshot: plays the game in a real window with a scripted player (the start tap and,
// with --bot auto, the autoplay bot) at the fixed frame step of 1/60 s, as fast as it can, up to
// a moment of game time, and writes that frame as a PNG of the window's size. With --levels A-B
// it pictures each of those levels in turn through GameDebug's screenshot routine instead.
#include "app/screenshot.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/play_session.h"
#include "engine/backend/sdl/PngWriter.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/tools/GameDebug.h"
#include "game/tools/GameStart.h"
#include "game/tools/ScreenshotTour.h"

namespace {

void PrintScreenshotUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway screenshot OUT.png [--level N] [--at SECONDS] [--bot auto|none] [--window WxH]\n"
               "                          [--seed S] [--data-dir DIR] [--screen NAME] [--debug]\n"
               "       blobway screenshot --levels A-B --dir DIR [--window WxH] [--seed S] [--data-dir DIR] [--debug]\n"
               "  plays level N (default 1) in a window with the autoplay bot ('auto', the default) or with\n"
               "  the start tap only ('none'), simulated at 1/60 s a frame without waiting, until SECONDS of\n"
               "  game time (default 4), and writes that frame to OUT.png at the window's size (default\n"
               "  540x960). The profile is temporary unless --data-dir DIR. --screen NAME opens that screen\n"
               "  over the game instead of starting the run, in the start screen's place (Home keeps it,\n"
               "  Settings opens over it); a screen whose asset has no screen controller yet is refused\n"
               "  (exit 2). Exits 1 after writing OUT.png when an asset file failed to load (a damaged\n"
               "  image is drawn as a plain colour, a damaged level as the first level), naming each file.\n"
               "  --levels A-B pictures the levels A to B (from 1 to %d) one after another as the developer\n"
               "  overlay's screenshot routine does: start the run, 0.5 s of game time, the picture to\n"
               "  DIR/Screenshots/level_007.png (at least three digits), the next level. A line per level;\n"
               "  exit 1 when a level could not be loaded or its picture not written.\n"
               "  --debug shows the developer overlay (frame time, Next and Prev) in the pictures.\n"
               "  A profile in --data-dir is read, never written.\n",
               ScreenshotTour::ShippedLevels());
}

constexpr const char* SCREENS[] = {"Home", "Result", "RewardSkin", "ChestRoom", "Settings", "Shop"};
constexpr double STEP = 1.0 / 60.0;

// --levels: GameDebug's routine pictures each level in turn; every frame is drawn, so the frame
// the routine asks for is written. A line per level on stdout, and on stderr for a level that
// could not be loaded or written (exit 1 then).
int PictureLevels(engine::World& world, engine::SdlBackend& backend, int first, int last, const std::string& dir) {
  StartGame(world, first);
  ScreenshotTour tour(world, first, last, dir);
  int failed = 0, taken = 0;
  while (!tour.done()) {
    if (!backend.PumpEvents()) {
      std::fprintf(stderr, "blobway screenshot: the window was closed\n");
      return 1;
    }
    backend.RunFrame(STEP, engine::SdlBackend::Output::Offscreen);
    const std::optional<ScreenshotTour::Shot> shot = tour.AfterFrame();
    if (!shot) continue;
    if (shot->errors.empty()) {
      ++taken;
      std::printf("level %d: %s\n", shot->level, shot->file.c_str());
    } else {
      ++failed;
      std::fprintf(stderr, "blobway screenshot: level %d: %s%s\n", shot->level,
                   shot->file.empty() ? "not pictured: " : "", shot->errors.front().c_str());
    }
    std::fflush(stdout);
  }
  const int asked = last - first + 1;
  std::printf("%d of %d levels pictured in %s\n", taken, asked,
              (std::filesystem::path(dir) / "Screenshots").string().c_str());
  return failed > 0 || taken < asked ? 1 : 0;
}

// A picture of a screen whose assets did not all load is not a picture of the game: the picture
// is kept to look at, but the command fails, naming each file.
int ReportAssetFailures(engine::World& world, const std::string& out) {
  const std::vector<std::string>& failures = world.resources().failures();
  if (failures.empty()) return 0;
  std::fprintf(stderr, "blobway screenshot: %s shows a damaged screen: %zu asset file(s) failed to load\n", out.c_str(),
               failures.size());
  for (const std::string& line : failures) std::fprintf(stderr, "  %s\n", line.c_str());
  return 1;
}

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
  app::Options options("screenshot", PrintScreenshotUsage);
  options.Words([&out](const std::string& a) -> std::string {
    if (a.rfind("--", 0) == 0) return app::Options::Unknown(a);
    if (!out.empty()) return "more than one output file ('" + out + "' and '" + a + "')";
    out = a;
    return {};
  });
  options.Level(level);
  options.Value("--at", [&at](const std::string& v) -> std::string {
    if (app::ParseSeconds(v, at)) return {};
    return "--at '" + v + "' is not a number of seconds from 0 to 86400";
  });
  options.Either("--bot", "auto", "none", bot);
  options.Window(width, height);
  options.Seed(seed);
  options.DataDir(dataDir);
  options.Value("--screen", [&screen](const std::string& v) -> std::string {
    bool known = false;
    for (const char* s : SCREENS) known = known || v == s;
    if (!known) return "--screen '" + v + "' is not one of Home, Result, RewardSkin, ChestRoom, Settings, Shop";
    screen = v;
    return {};
  });
  bool debug = false;
  options.Flag("--debug", debug);
  int first = 0, last = 0;
  options.Value("--levels", [&first, &last](const std::string& v) -> std::string {
    const std::string error = app::ParseLevelRange(v, 1, ScreenshotTour::ShippedLevels(), first, last);
    return error.empty() ? error : "--levels " + error;
  });
  std::string dir;
  options.Value("--dir", [&dir](const std::string& v) -> std::string {
    if (v.empty()) return "--dir is empty";
    dir = v;
    return {};
  });
  if (const std::optional<int> exit = options.Parse(argc, argv)) return *exit;
  const bool tour = options.Given("--levels");
  if (tour) {
    if (!out.empty()) return options.Fail("--levels writes its pictures under --dir, not to '" + out + "'");
    for (const char* single : {"--level", "--at", "--bot", "--screen"})
      if (options.Given(single)) return options.Fail(std::string(single) + " does not go with --levels");
    if (dir.empty()) return options.Fail("--levels needs --dir DIR");
    std::error_code ec;
    const std::filesystem::path pictures = std::filesystem::path(dir) / "Screenshots";
    std::filesystem::create_directories(pictures, ec);
    if (ec || !std::filesystem::is_directory(pictures, ec))
      return options.Fail("cannot make the folder '" + pictures.string() + "'" + (ec ? ": " + ec.message() : ""));
  } else if (options.Given("--dir")) {
    return options.Fail("--dir goes with --levels A-B");
  }
  if (!tour && out.empty()) return options.Fail("missing the output file OUT.png");
  if (!tour && std::filesystem::path(out).extension() != ".png")
    return options.Fail("the output file '" + out + "' does not end in .png");
  const std::filesystem::path parent = std::filesystem::path(out).parent_path();
  std::error_code ec;
  if (!tour && !parent.empty() && !std::filesystem::is_directory(parent, ec))
    return options.Fail("the folder of '" + out + "' does not exist");

  // A given data folder is read but never written: the picture's run must not move the
  // player's profile on (or back to the level asked for).
  engine::World world(play::WindowedWorld(seed, dataDir, width, height, dataDir.empty()));
  // The picture has the window's size.
  engine::SdlBackend backend(world, play::ScriptedWindow(width, height));
  std::string error;
  if (!backend.Open(error)) {
    std::fprintf(stderr, "blobway screenshot: %s\n", error.c_str());
    return 1;
  }
  engine::Log::SetEchoLevel(engine::LogLevel::Warning);
  if (debug) GameDebug::SetOverlayOn(true);
  if (tour) return PictureLevels(world, backend, first, last, dir);
  StartGame(world, level);
  // With a screen to show, the run is never started: the screen opens once the start screen is up
  // (and, for any screen but Home, in its place).
  ScriptedPlayer player(world, screen.empty() && bot);
  bool opened = screen.empty() || screen == "Home";
  while (world.time().time + STEP * 0.5 < at) {
    if (!backend.PumpEvents()) return options.Fail("the window was closed");
    if (screen.empty()) {
      player.BeforeFrame();
    } else if (!opened && world.time().time > 0.5) {
      // The other screens open after a run, when the start screen has gone: it is closed first,
      // or its start card would lie over the screen asked for. The settings open over it.
      OpenScreenAfterStart(world, screen);
      opened = true;
      // The load completes at the start of the next frame; then the screen must have its
      // controller, or it is only a placeholder canvas and the picture would show the run.
      backend.RunFrame(STEP, engine::SdlBackend::Output::None);
      if (!ScreenHasController(world, screen))
        return options.Fail("the " + screen + " screen is not built yet (its asset has no screen controller)");
      continue;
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
  return ReportAssetFailures(world, out);
}
