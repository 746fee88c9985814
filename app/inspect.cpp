// blobway inspect: builds a level headless and prints it as one JSON object.
#include "app/inspect.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/level_map.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/tools/LevelInspector.h"

namespace {

void PrintInspectUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway inspect level N --json\n"
               "       blobway inspect level N --map FILE.png\n"
               "  builds level N (the template Levels/LevelN) headless and prints the level, its parts\n"
               "  and its elements as one JSON object (--json), or draws it from above into FILE.png\n"
               "  (--map): the road, the part starts, each element marked by kind with a legend, and\n"
               "  the finish\n");
}

}  // namespace

// Settles every question about the arguments before the World is built, so a mistyped command
// costs no level build. Failures of either sort, bad arguments or a level that cannot be built,
// answer 2.
int RunInspect(int argc, char** argv) {
  std::string kind;
  std::string number;
  bool json = false;
  app::Options options("inspect", PrintInspectUsage);
  options.Flag("--json", json);
  std::string map;
  options.Value("--map", [&map](const std::string& v) -> std::string {
    // An empty map means further down that --map was not given, so an empty file name must not get
    // in.
    if (v.empty()) return "--map needs a file name";
    map = v;
    return {};
  });
  // Free words fill kind, then number, by position: "level 12" gives "level" and "12", and a third
  // word is refused. A leading dash marks an unknown option, so "-5" is not taken as a level
  // number.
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
  if (!json && map.empty()) return options.Fail("missing --json or --map FILE.png");
  if (json && !map.empty()) return options.Fail("--json and --map go one at a time");

  // Neither of the calls below is handed a World: the level is built in the current one, so this
  // World and a scene in it must exist first and last until the function returns.
  engine::World world;
  world.scenes().CreateScene("Inspect");
  std::string error;
  if (!map.empty()) {
    if (!DrawLevelMap(static_cast<int>(level), map, error)) {
      std::fprintf(stderr, "blobway inspect: %s\n", error.c_str());
      return 2;
    }
    return 0;
  }
  const auto report = LevelInspector::Inspect(static_cast<int>(level), error);
  // An empty report means the inspection failed and error says why; nothing has gone to stdout by
  // then.
  if (!report) {
    std::fprintf(stderr, "blobway inspect: %s\n", error.c_str());
    return 2;
  }
  std::printf("%s\n", report->dump().c_str());
  return 0;
}
