// blobway: command line entry point. Picks the subcommand and the backend and runs the world.
#include <cstdio>
#include <cstring>
#include <string>

#include "game/GameTypes.h"

namespace {

void PrintUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway [--help] [--version]\n"
               "  --help     show this text\n"
               "  --version  show the version\n");
}

}  // namespace

int main(int argc, char** argv) {
  game::RegisterGameTypes();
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
