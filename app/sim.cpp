// blobway sim: plays runs of one level headless and prints one JSON line per run.
#include "app/sim.h"

#include <cstdio>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/heap.h"
#include "engine/core/Log.h"
#include "game/tools/RunSimulator.h"

namespace {

// Turns the command line into a SimOptions, hands it to a RunSimulator and reports each finished
// run as it comes back. Both ways of playing, separate runs or one continuous game with --meta,
// feed the same report callback, which prints the run and folds its outcome into a shared exit
// status. Arguments are parsed and checked against each other before the log sink is added and the
// simulator built, so a refused command plays nothing. Results go to stdout, while warnings and
// errors go to stderr, which keeps the JSON lines parseable.
void PrintSimUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway sim --level N [--runs K] [--seed S] [--bot auto|none] [--data-dir DIR]\n"
               "                   [--max-frames F] [--meta [--ads watch|skip]] [--pause-at F2]\n"
               "                   [--record FILE] --json\n"
               "  plays K runs (default 1) of level N headless, run i with seed S + i (default S 1), and\n"
               "  prints one JSON line per run: run, level, seed, bot, outcome (win, lose or timeout),\n"
               "  landed, size, earnedGem, frames, xCount (the finish multiplier), partsLost and\n"
               "  partsRegained (body parts knocked off and given back before the finish), gems (gem\n"
               "  pickups taken) and keys (the profile's keys after the run). The bot 'auto' (default)\n"
               "  steers by dragging; 'none' only taps the start control. The profile lives in DIR, or in\n"
               "  a fresh temporary folder for each run. A run longer than F frames (default 18000) is a\n"
               "  timeout. Exit code 1 when a run timed out or could not be played, or the profile could\n"
               "  not be saved (one line says why; so does a second game on the same DIR, which plays\n"
               "  without saving).\n"
               "  --meta plays the K runs in one game, as a player goes from run to run: after each run the\n"
               "  result screen and whatever follows (reward skin, chest room) are played through their\n"
               "  buttons, and the level moves on as the game moves it (N is the first run's level); on the\n"
               "  home screen a rating prompt is answered with five stars, and with 1500 gems or more the\n"
               "  shop is visited to unlock a skin. Each line then also carries coins, skinProgress,\n"
               "  screensVisited, skinsOwned (catalogue skins owned) and rated (the prompt answered), and\n"
               "  keys is counted after those screens. --ads watch takes every rewarded ad on offer; skip\n"
               "  (default) never does.\n"
               "  The runs stop at the first one that could not be played or whose screens gave no way on.\n"
               "  --pause-at F2 taps the pause button F2 frames after the start tap and the resume button\n"
               "  1.5 s later (the bot lifts its finger for the taps).\n"
               "  --record FILE writes the game as a replay (one run, or all runs with --meta) that\n"
               "  blobway replay FILE --verify checks; --json is then optional (without it one line says\n"
               "  what was recorded).\n");
}

}  // namespace

int RunSim(int argc, char** argv) {
  SimOptions options;
  bool json = false;
  bool meta = false;
  app::Options args("sim", PrintSimUsage);
  args.Flag("--json", json);
  args.Flag("--meta", meta);
  args.Level(options.level);
  args.Count("--runs", 1, 100000, options.runs);
  args.Seed(options.seed);
  args.Either("--ads", "watch", "skip", options.watchAds);
  args.Either("--bot", "auto", "none", options.bot);
  args.DataDir(options.dataDir);
  args.Count("--max-frames", 1, 100000000, options.maxFrames);
  args.Count("--pause-at", 0, 100000000, options.pauseAt);
  args.Value("--record", [&options](const std::string& v) -> std::string {
    if (v.empty()) return "--record is empty";
    options.recordPath = v;
    return {};
  });
  // A value here means the command ends now with that exit code; an empty optional means carry on.
  if (const std::optional<int> exit = args.Parse(argc, argv)) return *exit;
  if (!args.Given("--level")) return args.Fail("missing --level N");
  const bool record = !options.recordPath.empty();
  // Recording is output enough by itself, so --json is demanded only when no record path was
  // given.
  if (!json && !record) return args.Fail("missing --json (the only output format)");
  // With --runs 3 --record FILE this refuses, since the three runs would be three separate games;
  // adding --meta makes them one game and passes.
  if (record && options.runs > 1 && !meta)
    return args.Fail("--record keeps one game: give --runs 1, or --meta to record all the runs in one game");
  // Asks whether the option was given, not for its value: watchAds is a plain bool, so an explicit
  // "skip" would look the same as the default.
  if (args.Given("--ads") && !meta) return args.Fail("--ads needs --meta (only the screens between runs offer ads)");

  app::KeepHeapForReuse();
  // The runs' own log goes nowhere but its errors and what concerns the player's files (a
  // preferences file kept aside, a record that could not be read): the JSON lines are the output.
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  // Handles warnings only, because errors already reach the console through the echo level and
  // would otherwise appear twice.
  const int sink = engine::Log::AddSink([](const engine::LogLine& line) {
    if (line.level != engine::LogLevel::Warning) return;
    for (const char* owner : {"Prefs: ", "Profile: ", "ShopManager: "}) {
      // rfind with position 0 can match only at the start, so this is a prefix test: "Prefs: x"
      // passes, "old Prefs: x" does not.
      if (line.text.rfind(owner, 0) == 0) {
        std::fprintf(stderr, "[warning] %s\n", line.text.c_str());
        return;
      }
    }
  });
  const RunSimulator sim(options);
  int status = 0;
  std::string saveError;  // the first run whose profile could not be saved
  // Captures by reference, so status and saveError gather over all runs. Status only ever goes
  // from 0 to 1; a later good run never clears an earlier failure.
  auto report = [&](const SimRunResult& r) {
    if (json) {
      std::printf("%s\n", r.ToJson(options.bot ? "auto" : "none").dump().c_str());
    } else if (!r.replayPath.empty()) {
      std::printf("recorded %s: level %d, seed %llu, %s after %d frames of play\n", r.replayPath.c_str(), r.level,
                  static_cast<unsigned long long>(r.seed), r.outcome.c_str(), r.frames);
    }
    if (!r.error.empty() && !json) std::fprintf(stderr, "blobway sim: %s\n", r.error.c_str());
    // Flushed after each run so that a reader on a pipe sees a long batch progress line by line.
    std::fflush(stdout);
    // Losing is a valid result; a timeout or any other outcome fails the command.
    if (r.outcome != "win" && r.outcome != "lose") status = 1;
    if (!r.saveError.empty() && saveError.empty()) saveError = r.saveError;
  };
  int played = 0;
  if (meta) {
    sim.RunMeta([&](const SimRunResult& r) {
      report(r);
      ++played;
    });
    // A game that stops early reports fewer runs than asked: with --runs 5 and three reports,
    // played is 3 and the exit code is 1 even if all three were won.
    if (played != options.runs) status = 1;
  } else {
    for (int i = 0; i < options.runs; ++i) report(sim.RunOnce(i));
  }
  engine::Log::RemoveSink(sink);
  // Told once after the last run, however many runs failed to save, and enough to fail a batch
  // whose outcomes were all fine.
  if (!saveError.empty()) {
    std::fprintf(stderr, "blobway sim: the profile could not be saved: %s\n", saveError.c_str());
    if (status == 0) status = 1;
  }
  return status;
}
