// blobway sim: plays runs of one level headless and prints one JSON line per run.
#include "app/play_session.h"
#include "app/sim.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "game/tools/RunSimulator.h"

namespace {

void PrintSimUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway sim --level N [--runs K] [--seed S] [--bot auto|none] [--data-dir DIR]\n"
               "                   [--max-frames F] [--meta [--ads watch|skip]] --json\n"
               "  plays K runs (default 1) of level N headless, run i with seed S + i (default S 1), and\n"
               "  prints one JSON line per run: run, level, seed, bot, outcome (win, lose or timeout),\n"
               "  landed, size, earnedGem, frames, xCount (the finish multiplier), partsLost and\n"
               "  partsRegained (body parts knocked off and given back before the finish), gems (gem\n"
               "  pickups taken) and keys (the profile's keys after the run). The bot 'auto' (default)\n"
               "  steers by dragging; 'none' only taps the start control. The profile lives in DIR, or in\n"
               "  a fresh temporary folder for each run. A run longer than F frames (default 18000) is a\n"
               "  timeout. Exit code 1 when a run timed out or could not be played.\n"
               "  --meta plays the K runs in one game, as a player goes from run to run: after each run the\n"
               "  result screen and whatever follows (reward skin, chest room) are played through their\n"
               "  buttons, and the level moves on as the game moves it (N is the first run's level). Each\n"
               "  line then also carries coins, skinProgress and screensVisited, and keys is counted after\n"
               "  those screens. --ads watch takes every rewarded ad on offer; skip (default) never does.\n"
               "  The runs stop at the first one that could not be played or whose screens gave no way on.\n");
}

int Fail(const std::string& what) {
  std::fprintf(stderr, "blobway sim: %s (try blobway sim --help)\n", what.c_str());
  return 2;
}

}  // namespace

int RunSim(int argc, char** argv) {
  SimOptions options;
  bool json = false;
  bool haveLevel = false;
  bool meta = false;
  bool haveAds = false;
  for (int i = 0; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      PrintSimUsage(stdout);
      return 0;
    }
    if (a == "--json") {
      json = true;
      continue;
    }
    if (a == "--meta") {
      meta = true;
      continue;
    }
    const bool takesValue = a == "--level" || a == "--runs" || a == "--seed" || a == "--bot" || a == "--data-dir" ||
                            a == "--max-frames" || a == "--ads";
    if (!takesValue) return Fail("unknown argument '" + a + "'");
    if (i + 1 >= argc) return Fail("missing the value after " + a);
    const std::string v = argv[++i];
    long long n = 0;
    if (a == "--level") {
      if (!play::ParseInt(v, 0, 1000000, n)) return Fail("--level '" + v + "' is not a whole number from 0 to 1000000");
      options.level = static_cast<int>(n);
      haveLevel = true;
    } else if (a == "--runs") {
      if (!play::ParseInt(v, 1, 100000, n)) return Fail("--runs '" + v + "' is not a whole number from 1 to 100000");
      options.runs = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!play::ParseInt(v, 0, 4000000000000000000LL, n)) return Fail("--seed '" + v + "' is not a whole number >= 0");
      options.seed = static_cast<uint64_t>(n);
    } else if (a == "--ads") {
      if (v != "watch" && v != "skip") return Fail("--ads '" + v + "' is neither 'watch' nor 'skip'");
      options.watchAds = v == "watch";
      haveAds = true;
    } else if (a == "--bot") {
      if (v != "auto" && v != "none") return Fail("--bot '" + v + "' is neither 'auto' nor 'none'");
      options.bot = v == "auto";
    } else if (a == "--data-dir") {
      std::error_code ec;
      if (v.empty()) return Fail("--data-dir is empty");
      if (std::filesystem::exists(v, ec) && !std::filesystem::is_directory(v, ec))
        return Fail("--data-dir '" + v + "' exists and is not a folder");
      options.dataDir = v;
    } else {
      if (!play::ParseInt(v, 1, 100000000, n))
        return Fail("--max-frames '" + v + "' is not a whole number from 1 to 100000000");
      options.maxFrames = static_cast<int>(n);
    }
  }
  if (!haveLevel) return Fail("missing --level N");
  if (!json) return Fail("missing --json (the only output format)");
  if (haveAds && !meta) return Fail("--ads needs --meta (only the screens between runs offer ads)");

  // The runs' own log goes nowhere: the JSON lines are the output.
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  const RunSimulator sim(options);
  int status = 0;
  if (meta) {
    int played = 0;
    sim.RunMeta([&](const SimRunResult& r) {
      std::printf("%s\n", r.ToJson(options.bot ? "auto" : "none").dump().c_str());
      std::fflush(stdout);
      ++played;
      if (r.outcome != "win" && r.outcome != "lose") status = 1;
    });
    return played == options.runs ? status : 1;
  }
  for (int i = 0; i < options.runs; ++i) {
    const SimRunResult r = sim.RunOnce(i);
    std::printf("%s\n", r.ToJson(options.bot ? "auto" : "none").dump().c_str());
    std::fflush(stdout);
    if (r.outcome != "win" && r.outcome != "lose") status = 1;
  }
  return status;
}
