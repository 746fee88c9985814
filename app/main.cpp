// blobway: command line entry point. Picks the subcommand and the backend and runs the world.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/inspect.h"
#include "app/sim.h"
#include "game/GameTypes.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway [--help] [--version]\n"
               "       blobway inspect level N --json   a built level as JSON\n"
               "       blobway sim --level N [--runs K] [--seed S] [--bot auto|none] --json   headless runs\n"
               "  --help     show this text\n"
               "  --version  show the version\n");
}

}  // namespace

int main(int argc, char** argv) {
  game::RegisterGameTypes();
  if (argc > 1 && std::strcmp(argv[1], "inspect") == 0) return RunInspect(argc - 2, argv + 2);
  if (argc > 1 && std::strcmp(argv[1], "sim") == 0) return RunSim(argc - 2, argv + 2);
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintUsage(stdout);
      return 0;
    }
    if (a == "--version") {
      std::printf("blobway 0.1\n");
      return 0;
    }
    std::fprintf(stderr, "blobway: unknown argument '%s' (try --help)\n", argv[i]);
    return 2;
  }
  PrintUsage(stdout);
  return 0;
}
