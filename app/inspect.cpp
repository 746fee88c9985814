// blobway inspect: builds a level headless and prints it as one JSON object.
#include "app/inspect.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/Options.h"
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

}  // namespace

int RunInspect(int argc, char** argv) {
  std::string kind;
  std::string number;
  bool json = false;
  app::Options options("inspect", PrintInspectUsage);
  options.Flag("--json", json);
  options.Words([&kind, &number](const std::string& a) -> std::string {
    if (!a.empty() && a[0] == '-') return "unknown option '" + a + "'";
    if (kind.empty()) {
      kind = a;
    } else if (number.empty()) {
      number = a;
    } else {
      return "unexpected argument '" + a + "'";
    }
    return {};
  });
  if (const std::optional<int> exit = options.Parse(argc, argv)) return *exit;
  if (kind.empty()) return options.Fail("missing what to inspect: 'level N'");
  if (kind != "level") return options.Fail("cannot inspect '" + kind + "': only 'level N' is known");
  if (number.empty()) return options.Fail("missing the level number after 'level'");
  long long level = 0;
  if (!app::ParseInt(number, 0, 1000000, level))
    return options.Fail("level number '" + number + "' is not a whole number from 0 to 1000000");
  if (!json) return options.Fail("missing --json (the only output format)");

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
