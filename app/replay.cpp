// blobway replay FILE [--verify [--json]]: plays a replay back in a window at its recorded frame
// rate, or re-simulates it headless and compares the state of every frame (--verify takes several
// files, one after another). Exit codes: 0 the replays match, 1 a frame differs, 2 bad arguments
// or a file that is no readable replay.
#include "app/replay.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/Options.h"
#include "app/play_session.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/tools/ReplayRecorder.h"

namespace {

void PrintReplayUsage(std::FILE* out) {
  std::fprintf(out,
               "usage: blobway replay FILE [--verify [--json]]\n"
               "       blobway replay FILE... --verify [--json]\n"
               "  plays the replay FILE (written by blobway sim or play with --record FILE) back in a\n"
               "  window of its recorded screen size, then says whether every frame came out as recorded.\n"
               "  --verify re-simulates it headless instead, frame by frame, and compares the state after\n"
               "  every frame (the blob's pose, size and live parts, the run state, gems, keys, the level\n"
               "  part and the distance in it). A match prints one line with the frame count and exits 0;\n"
               "  a difference prints the first frame that differs and its fields, and exits 1. A file that\n"
               "  is no replay, is cut short or has a newer format prints one line and exits 2.\n"
               "  --json prints the check as one JSON object instead. --verify checks several files in\n"
               "  turn, a line (or object) each, and exits with the worst of their codes.\n");
}

// The difference's fields are added just for a mismatch, so a reader should test match first. Both
// descriptions are limited to the fields that differ.
nlohmann::json CheckJson(const std::string& file, const ReplayCheck& c) {
  nlohmann::json j = {{"file", file},
                      {"match", c.match},
                      {"frames", c.frames},
                      {"outcome", c.outcome},
                      {"changedAssets", c.changedAssets}};
  if (!c.match) {
    j["firstDifference"] = c.firstDifference;
    j["fields"] = c.fields;
    j["recorded"] = c.expected.Describe(c.fields);
    j["replayed"] = c.actual.Describe(c.fields);
  }
  return j;
}

// The result doubles as the file's exit code, which RunReplay combines over several files.
int Report(const std::string& file, const ReplayCheck& check, bool json) {
  if (json)
    std::printf("%s\n", CheckJson(file, check).dump().c_str());
  else
    std::printf("%s: %s\n", file.c_str(), check.Summary().c_str());
  return check.match ? 0 : 1;
}

// Plays the recording through the same world and checks it along the way, so watching ends with
// the verdict --verify would print. Returns 2 when the window can't open.
int Watch(const std::string& file, const Replay& replay, bool json) {
  ReplayPlayback playback(replay);
  engine::SdlBackendOptions o = play::ScriptedWindow(replay.header.screenWidth, replay.header.screenHeight);
  // ScriptedWindow turns vsync and the frame cap off for measuring; a viewer needs them back on to
  // see the run at its own pace.
  o.vsync = true;
  o.frameCap = true;
  o.pinScreen = true;
  o.desktopServices = false;  // the offline ads and analytics every recording runs with
  o.title = "blobway replay " + file;
  engine::SdlBackend backend(playback.world(), o);
  std::string error;
  if (!backend.Open(error)) {
    std::fprintf(stderr, "blobway replay: %s\n", error.c_str());
    return 2;
  }
  bool closed = false;
  while (!playback.done()) {
    if (!backend.PumpEvents()) {
      closed = true;
      break;
    }
    // The order matters: BeforeFrame prepares the step, RunFrame advances it by the recorded frame
    // length, and AfterFrame follows once the new state exists. Pacing comes last.
    playback.BeforeFrame();
    backend.RunFrame(playback.frameSeconds());
    playback.AfterFrame();
    backend.PaceFrame();
  }
  const ReplayCheck check = playback.Check();
  playback.world().Quit();
  // Closing early with no difference so far counts as success, with the number of frames compared.
  // If a frame had already differed, the normal report below gives the failure.
  if (closed && check.firstDifference < 0) {
    std::printf("%s: closed after %d of %zu frames, all as recorded\n", file.c_str(), check.frames,
                replay.frames.size());
    return 0;
  }
  return Report(file, check, json);
}

}  // namespace

int RunReplay(int argc, char** argv) {
  std::vector<std::string> files;
  bool verify = false;
  bool json = false;
  app::Options args("replay", PrintReplayUsage);
  args.Flag("--verify", verify);
  args.Flag("--json", json);
  args.Words([&files](const std::string& word) -> std::string {
    // A lone "-" is taken as a file name; anything longer that starts with a dash is an unknown
    // option.
    if (word.size() > 1 && word[0] == '-') return app::Options::Unknown(word);
    files.push_back(word);
    return {};
  });
  if (const std::optional<int> exit = args.Parse(argc, argv)) return *exit;
  if (files.empty()) return args.Fail("missing the replay FILE");
  if (!verify && files.size() > 1)
    return args.Fail("one replay at a time plays in a window ('" + files[0] + "' and '" + files[1] + "')");

  engine::Log::SetEchoLevel(engine::LogLevel::Error);
  // The highest code wins: files giving 0, 2 and 1 end in 2.
  int worst = 0;
  for (const std::string& file : files) {
    const ReplayReadResult read = LoadReplay(file);
    // An unreadable file doesn't stop the files after it from being checked.
    if (!read.ok()) {
      std::fprintf(stderr, "blobway replay: %s\n", read.error.c_str());
      worst = 2;
      continue;
    }
    // Returning from inside the loop skips nothing, since without --verify there is exactly one
    // file by now.
    if (!verify) return Watch(file, read.replay, json);
    worst = std::max(worst, Report(file, VerifyReplay(read.replay), json));
    // Output to a pipe is held back in blocks; flushing shows a result as soon as its file is done
    // and keeps it in order with errors on stderr.
    std::fflush(stdout);
  }
  return worst;
}
