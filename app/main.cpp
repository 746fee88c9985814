// blobway: command line entry point. Picks the subcommand and the backend and runs the world.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/inspect.h"
#include "app/levels.h"
#include "app/play.h"
#include "app/replay.h"
#include "app/screenshot.h"
#include "app/sim.h"
#include "engine/core/World.h"
#include "game/GameTypes.h"
#include "game/tools/ReplayRecorder.h"

namespace {

// An installed game, or an unpacked package, keeps its assets in share/blobway/assets beside its
// bin/ folder: it then reads them from there only, wherever it was built. A game run from its
// build tree has no such folder and reads the source and build trees' assets.
void UseInstalledAssets() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  const fs::path assets = exe.parent_path().parent_path() / "share" / "blobway" / "assets";
  if (fs::is_directory(assets / "Scenes", ec)) engine::World::SetDefaultAssetRoots({assets.string()});
}

void PrintUsage(std::FILE* out) {
  std::fprintf(
      out,
      "usage: blobway [--help] [--version]\n"
      "       blobway inspect level N --json | --map FILE.png   a built level as JSON or as a map\n"
      "       blobway levels generate --difficulty D --seed S --out FILE   a generated level\n"
      "       blobway levels check [--runs K] [--json]   builds and plays every level\n"
      "       blobway sim --level N [--runs K] [--seed S] [--bot auto|none] [--record FILE] --json   headless runs\n"
      "       blobway [play] [--level N] [--window WxH] [--fullscreen] [--data-dir DIR]   the game\n"
      "       blobway play --benchmark FRAMES [--level N]   frame times with the autoplay bot\n"
      "       blobway replay FILE [--verify [--json]]   plays a recorded run back, or checks it\n"
      "       blobway screenshot OUT.png [--level N] [--at SECONDS] [--bot auto|none] [--window WxH]\n"
      "       blobway screenshot --levels A-B --dir DIR   a picture of each level, as the developer overlay's routine\n"
      "  --help     show this text\n"
      "  --version  show the version\n");
}

}  // namespace

int main(int argc, char** argv) {
  game::RegisterGameTypes();
  UseInstalledAssets();
  if (argc > 1 && std::strcmp(argv[1], "inspect") == 0) return RunInspect(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], "levels") == 0) return RunLevels(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], "sim") == 0) return RunSim(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], "play") == 0) return RunPlay(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], "screenshot") == 0) return RunScreenshot(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], "replay") == 0) return RunReplay(argc - 2, argv + 2);
  // No subcommand: the game itself, with the play flags if any.
  if (argc == 1) return RunPlay(0, argv + 1);
  if (std::strncmp(argv[1], "--", 2) == 0 && std::strcmp(argv[1], "--help") != 0 &&
      std::strcmp(argv[1], "--version") != 0)
    return RunPlay(argc - 1, argv + 1);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("%s\n", BuildVersion());
      return 0;
    }
    std::fprintf(stderr, "blobway: unknown argument '%s' (try --help)\n", argv[i]);
    return 2;
  }
  PrintUsage(stdout);
  return 0;
}
