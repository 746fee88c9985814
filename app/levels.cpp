// blobway levels: the level authoring tools. `generate` runs the level generator headless and
// writes the level as an asset file; `check` builds and plays every level template.
#include "app/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/Options.h"
#include "app/heap.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "game/tools/LevelAuthoring.h"
#include "game/tools/LevelCheck.h"
#include "game/tools/LevelLayout.h"

namespace {

void PrintLevelsUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway levels generate --difficulty D --seed S --out FILE [--name NAME]\n"
               "                               [--generator TEMPLATE]\n"
               "       blobway levels check [--runs K] [--json] [--levels A-B] [--jobs J]\n"
               "  generate: builds a level with the level generator (difficulty D from 0 to 1, every\n"
               "  random draw from seed S) and writes it to FILE as a level asset: the road written out,\n"
               "  the patterns as instances of their templates with the fields that differ. The same\n"
               "  seed and difficulty write the same file. NAME (default: FILE's name without extension)\n"
               "  names the level's root; TEMPLATE (default Generator/ElementAnalysis) is the asset with\n"
               "  the generator and its pattern, road and shell templates.\n"
               "  check: builds every level template (A-B, default 1-60) and plays each K times (default\n"
               "  5, seeds 1..K) with the autoplay bot and K times without steering. A level is ok when it\n"
               "  builds without an error line, every part starts where the one before ends, the bot wins\n"
               "  every run and, from level 3 on, the blob that never steers loses at least one run. On a\n"
               "  terminal it shows a progress bar; it ends with a table, or with --json one line per\n"
               "  level: level, template, theme, length, seconds (mean game time of the bot's wins), kinds,\n"
               "  newKinds (kinds no earlier level uses), botWins, noneLosses, runs, ok (and problems).\n"
               "  J processes (default: the machine's cores, at most 16) play the levels side by side.\n"
               "  Exit code 1 when a level is not ok.\n");
}

// Writes text to path through a temporary file beside it, so a failed write leaves no half file.
bool WriteFile(const std::string& path, const std::string& text, std::string& error) {
  // Beside the target means in the same folder, so the final step is a plain rename and not a copy
  // between file systems.
  const std::string temp = path + ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
      error = "cannot write '" + temp + "'";
      return false;
    }
    out << text;
    // Closing pushes out what is still buffered, so a full disk shows up in the check that
    // follows, before the old file is replaced.
    out.close();
    if (!out) {
      error = "cannot write '" + temp + "'";
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    error = "cannot replace '" + path + "'";
    return false;
  }
  return true;
}

// Answers 2 for bad arguments and 1 when generating or writing fails.
int RunGenerate(int argc, char** argv) {
  app::Options options("levels generate", PrintLevelsUsage);
  double difficulty = 0;
  uint64_t seed = 1;
  std::string out;
  std::string name;
  std::string generator = LevelAuthoring::DEFAULT_GENERATOR;
  options.Value("--difficulty", [&difficulty](const std::string& v) -> std::string {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // strtod reads empty text as 0 with end at the terminator, and NaN passes both comparisons, so
    // each needs its own test.
    if (v.empty() || *end != '\0' || !std::isfinite(d) || d < 0 || d > 1)
      return "--difficulty '" + v + "' is not a number from 0 to 1";
    difficulty = d;
    return {};
  });
  options.Seed(seed);
  options.Value("--out", [&out](const std::string& v) -> std::string {
    if (v.empty()) return "--out needs a file name";
    if (std::filesystem::is_directory(v)) return "--out '" + v + "' is a folder";
    out = v;
    return {};
  });
  options.Value("--name", [&name](const std::string& v) -> std::string {
    if (v.empty()) return "--name needs a name";
    name = v;
    return {};
  });
  options.Value("--generator", [&generator](const std::string& v) -> std::string {
    if (v.empty()) return "--generator needs an asset path";
    generator = v;
    return {};
  });
  if (const std::optional<int> exit = options.Parse(argc, argv)) return *exit;
  // The variables hold usable defaults, so only Given can tell that a required flag was left out.
  if (!options.Given("--difficulty")) return options.Fail("missing --difficulty D");
  if (!options.Given("--seed")) return options.Fail("missing --seed S");
  if (!options.Given("--out")) return options.Fail("missing --out FILE");
  // Removes the folder and the last extension: "out/Level7.json" gives "Level7", and "a.b.json"
  // gives "a.b".
  if (name.empty()) name = std::filesystem::path(out).stem().string();

  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  engine::WorldConfig config;
  // Generate takes no seed, so the seed has to be in the World's settings before the World is
  // made.
  config.seed = seed;
  engine::World world(config);
  world.scenes().CreateScene("Generate");
  std::string error;
  const std::optional<std::string> text =
      LevelAuthoring::Generate(static_cast<float>(difficulty), generator, name, error);
  if (!text) {
    std::fprintf(stderr, "blobway levels generate: %s\n", error.c_str());
    return 1;
  }
  // Reached once the whole text exists, so a failed generation leaves an older file as it was.
  if (!WriteFile(out, *text, error)) {
    std::fprintf(stderr, "blobway levels generate: %s\n", error.c_str());
    return 1;
  }
  return 0;
}

// The check of one level, worked out in a child process: "+" for each run played, then the
// result as one JSON line.
struct Worker {
  // -1 means that the process did not start; RunCheck tests for it.
  pid_t pid = -1;
  // The reading end of the worker's pipe, set back to -1 once it is closed.
  int fd = -1;
  // Bytes received but not yet ended by a newline; a result line may arrive in several pieces.
  std::string buffer;
};

// The result line a worker sends back, read into a result (kinds, counts and problems).
LevelCheckResult FromJson(const nlohmann::json& j) {
  // The keys must match those ToJson writes, as at() throws on a missing one; problems is the one
  // that may be absent. newKinds is not read back, because a worker knows just its own share of
  // the levels and RunCheck works it out afterwards.
  LevelCheckResult r;
  r.level = j.at("level");
  r.templatePath = j.at("template");
  r.theme = j.at("theme");
  r.length = j.at("length");
  r.seconds = j.at("seconds");
  r.kinds = j.at("kinds").get<std::vector<std::string>>();
  r.botWins = j.at("botWins");
  r.noneLosses = j.at("noneLosses");
  r.runs = j.at("runs");
  if (j.contains("problems")) r.problems = j.at("problems").get<std::vector<std::string>>();
  return r;
}

// write may take only part of the text, so it goes on from where the last call stopped. An error
// ends it quietly: the parent then lacks the result line and reports the level as unfinished.
void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Starts a child that checks the given levels and reports through a pipe.
Worker StartWorker(const std::vector<int>& levels, int runs) {
  int fds[2];
  Worker w;
  if (pipe(fds) != 0) return w;
  // fork copies the stdio buffers too, so text still waiting in them could be printed by both
  // processes.
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The child only writes. The numbers of its levels and of its runs came along with the fork.
    close(fds[0]);
    for (int level : levels) {
      // The callback sends a short line at once, which lets the parent's progress bar move while a
      // level is still being played.
      const LevelCheckResult r = LevelCheck::Check(level, runs, [&] { WriteAll(fds[1], "+\n"); });
      WriteAll(fds[1], r.ToJson().dump() + "\n");
    }
    close(fds[1]);
    // Ends the child without the exit handlers and stream flushing it inherited from the parent.
    _exit(0);
  }
  // The parent must give up its writing end, or reading would not reach the end of the pipe when
  // the child exits. It also happens before the next fork, so later workers do not inherit this
  // end and hold it open.
  close(fds[1]);
  if (pid < 0) {
    close(fds[0]);
    return w;
  }
  w.pid = pid;
  w.fd = fds[0];
  return w;
}

// Redraws one line by returning to its start. It goes to stderr, which keeps stdout for the
// results alone.
void DrawProgress(int done, int total, int levelsDone, int levels) {
  constexpr int WIDTH = 40;
  // Rounds down, so the bar is full just when all runs are done: 30 of 120 runs fill 10 of the 40
  // places. A total of 0 counts as full and avoids dividing by zero.
  const int filled = total ? done * WIDTH / total : WIDTH;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(WIDTH, '.');
  std::fprintf(stderr, "\r[%s] %d/%d runs, %d/%d levels", bar.c_str(), done, total, levelsDone, levels);
  std::fflush(stderr);
}

std::string Joined(const std::vector<std::string>& words, size_t limit) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : ",") + w;
  // Cuts to exactly limit characters including the dots: 38 keeps 35. limit must be at least 3, or
  // the subtraction wraps around.
  if (out.size() > limit) out = out.substr(0, limit - 3) + "...";
  // The dash keeps an empty column visible in the table.
  return out.empty() ? "-" : out;
}

void PrintTable(const std::vector<LevelCheckResult>& results) {
  std::printf("%-5s %-12s %7s %6s %4s %4s %-4s  %-38s %s\n", "level", "theme", "length", "secs", "bot", "none", "ok",
              "new kinds", "problems");
  int bad = 0;
  for (const LevelCheckResult& r : results) {
    bad += r.Ok() ? 0 : 1;
    std::printf("%-5d %-12s %7.1f %6.1f %2d/%-1d %2d/%-1d %-4s  %-38s %s\n", r.level, r.theme.c_str(),
                static_cast<double>(r.length), r.seconds, r.botWins, r.runs, r.noneLosses, r.runs,
                r.Ok() ? "ok" : "FAIL", Joined(r.newKinds, 38).c_str(), Joined(r.problems, 200).c_str());
  }
  std::printf("%zu levels, %d not ok\n", results.size(), bad);
}

// Shares the levels among child processes, gathers their lines through pipes, fills in levels that
// sent no result, and then marks new kinds and prints. The exit code is 0 when each level is ok
// and each worker ended normally.
int RunCheck(int argc, char** argv) {
  app::Options options("levels check", PrintLevelsUsage);
  int runs = 5;
  bool json = false;
  int first = 1;
  int last = LevelTemplateCount();
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may answer 0 when the number is unknown; that counts as one core.
  int jobs = static_cast<int>(std::clamp(cores ? cores : 1u, 1u, 16u));
  options.Count("--runs", 1, 1000, runs);
  options.Flag("--json", json);
  options.Count("--jobs", 1, 256, jobs);
  // Beyond the shipped levels too: a generated level can be checked before it ships.
  options.Value("--levels", [&](const std::string& v) -> std::string {
    const std::string error = app::ParseLevelRange(v, 1, 1000000, first, last);
    return error.empty() ? error : "--levels " + error;
  });
  if (const std::optional<int> exit = options.Parse(argc, argv)) return *exit;

  // This setting and the next come before the forks, so the workers inherit them.
  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  app::KeepHeapForReuse();  // each worker plays many runs, a World each
  std::vector<int> levels;
  for (int n = first; n <= last; ++n) levels.push_back(n);
  // A worker without levels would have nothing to do: "--levels 3 --jobs 8" starts one.
  jobs = std::min<int>(jobs, static_cast<int>(levels.size()));

  // The slow levels are spread evenly: level i goes to worker i mod J.
  std::vector<Worker> workers;
  for (int j = 0; j < jobs; ++j) {
    std::vector<int> mine;
    // With levels 1 to 10 and four workers, the first gets 1, 5 and 9 and the last gets 4 and 8.
    for (size_t i = static_cast<size_t>(j); i < levels.size(); i += static_cast<size_t>(jobs))
      mine.push_back(levels[i]);
    Worker w = StartWorker(mine, runs);
    if (w.pid < 0) {
      std::fprintf(stderr, "blobway levels check: cannot start a worker process\n");
      return 1;
    }
    workers.push_back(std::move(w));
  }

  const bool terminal = isatty(STDERR_FILENO) != 0;
  // Each level is played runs times with the bot and as often without steering: 60 levels with 5
  // runs make 600.
  const int totalRuns = static_cast<int>(levels.size()) * runs * 2;
  int runsDone = 0;
  std::vector<LevelCheckResult> results;
  if (terminal) DrawProgress(0, totalRuns, 0, static_cast<int>(levels.size()));
  // Counts the pipes that have not reached their end; the loop stops when the last one closes.
  int open = static_cast<int>(workers.size());
  while (open > 0) {
    // Built anew each time round, so closed pipes drop out of the wait.
    std::vector<pollfd> fds;
    for (const Worker& w : workers)
      if (w.fd >= 0) fds.push_back({w.fd, POLLIN, 0});
    // Waits without a time limit. A negative answer, such as after a signal, just starts the wait
    // again.
    if (poll(fds.data(), fds.size(), -1) < 0) continue;
    for (Worker& w : workers) {
      if (w.fd < 0) continue;
      bool ready = false;
      // Any event counts, not just data: when a worker is gone its pipe may report a hang-up
      // alone, and the read below must run to see the end and close it.
      for (const pollfd& p : fds) ready = ready || (p.fd == w.fd && p.revents);
      if (!ready) continue;
      char chunk[4096];
      // One read for each ready pipe, which poll has said will not block; what is left is picked
      // up the next time round.
      const ssize_t n = read(w.fd, chunk, sizeof chunk);
      if (n <= 0) {
        close(w.fd);
        w.fd = -1;
        --open;
        continue;
      }
      w.buffer.append(chunk, static_cast<size_t>(n));
      size_t end;
      // Takes out complete lines and leaves the rest for the next read: "+\n+\n{" counts two runs
      // and keeps the "{".
      while ((end = w.buffer.find('\n')) != std::string::npos) {
        const std::string line = w.buffer.substr(0, end);
        w.buffer.erase(0, end + 1);
        if (line == "+") {
          ++runsDone;
        } else if (!line.empty()) {
          results.push_back(FromJson(nlohmann::json::parse(line)));
        }
      }
      if (terminal)
        DrawProgress(runsDone, totalRuns, static_cast<int>(results.size()), static_cast<int>(levels.size()));
    }
  }
  int failedWorkers = 0;
  for (Worker& w : workers) {
    int status = 0;
    // The pipes have all ended by now, so this collects workers that are finishing. A crash or a
    // nonzero exit counts as failed, even if its results had arrived.
    waitpid(w.pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failedWorkers;
  }
  if (terminal) std::fprintf(stderr, "\n");

  // A level whose worker died has no line: it is reported as not ok.
  std::sort(results.begin(), results.end(),
            [](const LevelCheckResult& a, const LevelCheckResult& b) { return a.level < b.level; });
  for (int n : levels) {
    const bool have =
        std::any_of(results.begin(), results.end(), [n](const LevelCheckResult& r) { return r.level == n; });
    if (have) continue;
    LevelCheckResult missing;
    missing.level = n;
    // The run count and template path are filled in so that this row reads like the others in the
    // table and the JSON.
    missing.runs = runs;
    missing.templatePath = LevelTemplatePath(n);
    missing.problems.push_back("the check of this level did not finish (its worker process failed)");
    results.push_back(missing);
  }
  // Sorted again because the unfinished levels were added at the end, and both the output and the
  // marking of new kinds go by level order.
  std::sort(results.begin(), results.end(),
            [](const LevelCheckResult& a, const LevelCheckResult& b) { return a.level < b.level; });

  // New kinds count from level 1, also when the check starts later.
  {
    engine::World world;
    std::vector<LevelCheckResult> earlier;
    // Earlier levels are not played, just loaded for their kinds. One that cannot be loaded adds
    // an entry without kinds.
    for (int n = 1; n < first; ++n) {
      LevelCheckResult r;
      if (const engine::GameObject* t = world.resources().LoadTemplate(LevelTemplatePath(n)))
        r.kinds = LevelCheck::KindsOf(*t);
      earlier.push_back(std::move(r));
    }
    // With "--levels 10-12" nine entries stand in front; after marking, the three behind them are
    // copied back over results, which has the same length.
    const size_t skip = earlier.size();
    earlier.insert(earlier.end(), results.begin(), results.end());
    LevelCheck::MarkNewKinds(earlier);
    std::copy(earlier.begin() + static_cast<std::ptrdiff_t>(skip), earlier.end(), results.begin());
  }

  // A failed worker makes the whole check fail, whatever the results say.
  bool allOk = failedWorkers == 0;
  for (const LevelCheckResult& r : results) allOk = allOk && r.Ok();
  if (json) {
    for (const LevelCheckResult& r : results) std::printf("%s\n", r.ToJson().dump().c_str());
  } else {
    PrintTable(results);
  }
  return allOk ? 0 : 1;
}

}  // namespace

int RunLevels(int argc, char** argv) {
  // argv[0] is the command word here, so the rest is passed on without it, as Parse expects.
  if (argc > 0 && std::string(argv[0]) == "generate") return RunGenerate(argc - 1, argv + 1);
  if (argc > 0 && std::string(argv[0]) == "check") return RunCheck(argc - 1, argv + 1);
  app::Options options("levels", PrintLevelsUsage);
  // Refuses any word, yet --help still works because Parse looks for it first. Parse therefore
  // comes back without an exit code just when there were no words at all, which is the case
  // reported below.
  options.Words(
      [](const std::string& a) -> std::string { return "unknown levels command '" + a + "' (generate or check)"; });
  if (const std::optional<int> exit = options.Parse(argc, argv)) return *exit;
  return options.Fail("missing the levels command: generate or check");
}
