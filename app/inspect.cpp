// blobway inspect: builds a level headless and prints it as one JSON object.
#include "app/inspect.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/tools/LevelInspector.h"

namespace {

void PrintInspectUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway inspect level N --json\n"
               "  builds level N (the template Levels/LevelN) headless and prints the level, its parts\n"
               "  and its elements as one JSON object\n");
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "blobway inspect: %s (try blobway inspect --help)\n", what.c_str());
  return 2;
}

}  // namespace

int RunInspect(int argc, char** argv) {
  std::string kind;
  std::string number;
  bool json = false;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintInspectUsage(stdout);
      return 0;
    }
    if (a == "--json") {
      json = true;
    } else if (!a.empty() && a[0] == '-') {
      return Fail("unknown option '" + a + "'");
    } else if (kind.empty()) {
      kind = a;
    } else if (number.empty()) {
      number = a;
    } else {
      return Fail("unexpected argument '" + a + "'");
    }
  }
  if (kind.empty()) return Fail("missing what to inspect: 'level N'");
  if (kind != "level") return Fail("cannot inspect '" + kind + "': only 'level N' is known");
  if (number.empty()) return Fail("missing the level number after 'level'");
  char* end = nullptr;
  const long level = std::strtol(number.c_str(), &end, 10);
  if (end == number.c_str() || *end != '\0' || level < 0 || level > 1000000) {
    return Fail("level number '" + number + "' is not a whole number from 0 to 1000000");
  }
  if (!json) return Fail("missing --json (the only output format)");

  engine::World world;
  world.scenes().CreateScene("Inspect");
  std::string error;
  const auto report = LevelInspector::Inspect(static_cast<int>(level), error);
  if (!report) {
    std::fprintf(stderr, "blobway inspect: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s\n", report->dump().c_str());
  return 0;
}
