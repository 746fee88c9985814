// Recording and checking replays. ReplayRecorder watches one World from its creation: every input
// it is fed (through the Input's feed observer) with the frame number it comes before, and the
// run's state after every frame (through the World's frame-end hook). StartRecordedGame is the one
// way a recorded game starts, so a check starts it the same way. VerifyReplay plays the inputs of a
// replay into a fresh headless World, frame by frame at the recorded frame time, and compares the
// state after every frame with the recorded one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/tools/Replay.h"

namespace engine {
class World;
}

// The state of the live run of the current World after a frame (the defaults when there is none).
ReplayState CaptureReplayState();

// How the live run of the current World stands: "win", "lose", "unfinished" (still going or not
// started), or "none" when there is no run controller.
std::string RunOutcome();

// Sets the profile's level to level (saved) and queues the start-up screen: how every recorded game
// starts, and so how every check of one starts.
void StartRecordedGame(engine::World& world, int level);

class ReplayRecorder {
 public:
  // Starts recording world, which must not have run a frame yet. header gives what the caller
  // knows (command, level, seed, notes); the recorder adds the build, the screen, the profile
  // file and whether the start-up overlay is still to come.
  ReplayRecorder(engine::World& world, ReplayHeader header);
  ~ReplayRecorder();
  ReplayRecorder(const ReplayRecorder&) = delete;
  ReplayRecorder& operator=(const ReplayRecorder&) = delete;

  // Stops recording; the replay with the outcome (RunOutcome()) and the hashes of the asset files
  // the run read.
  Replay Finish();
  int frames() const { return static_cast<int>(replay_.frames.size()); }
  // What the replay will say it depended on (callers fill in what they learn after the start).
  ReplayHeader& header() { return replay_.header; }

 private:
  engine::World& world_;
  Replay replay_;
  bool recording_ = true;
};

// Writes replay to path (a temporary file renamed over it, so a failed write leaves no half file);
// false with error naming the file and the cause.
bool SaveReplay(const Replay& replay, const std::string& path, std::string& error);
// Reads path; a file that cannot be read is ReplayReadStatus::NotAReplay with the cause.
ReplayReadResult LoadReplay(const std::string& path);

struct ReplayCheck {
  bool match = false;
  int frames = 0;                   // frames compared
  int firstDifference = -1;         // frame number of the first state that differed, or -1
  std::vector<std::string> fields;  // the fields that differed there
  ReplayState expected;             // recorded and replayed state at that frame
  ReplayState actual;
  std::string outcome;  // how the replayed run ended
  // Asset files whose contents differ from the recording (or are missing now), and asset files
  // the replayed run read that the recorded one did not.
  std::vector<std::string> changedAssets;

  // One line: "match: 2712 frames" or the first difference with the fields and what to do.
  std::string Summary() const;
};

// A replay played into a fresh World (on a temporary profile made from the recorded one) by
// whatever runs its frames: BeforeFrame feeds the inputs due, the caller runs one frame of
// frameSeconds(), AfterFrame compares the state. The World lives as long as the playback.
class ReplayPlayback {
 public:
  explicit ReplayPlayback(const Replay& replay);
  ~ReplayPlayback();
  ReplayPlayback(const ReplayPlayback&) = delete;
  ReplayPlayback& operator=(const ReplayPlayback&) = delete;

  engine::World& world() { return *world_; }
  double frameSeconds() const { return replay_.header.frameSeconds; }
  // Every recorded frame was played, or a state differed.
  bool done() const;
  void BeforeFrame();
  // Compares the state after the frame just run; false once a state differed.
  bool AfterFrame();
  // The check so far, with the asset files that changed since the recording.
  ReplayCheck Check();

 private:
  const Replay& replay_;
  std::string dataDir_;
  std::unique_ptr<engine::World> world_;
  size_t nextEvent_ = 0;
  uint32_t frame_ = 0;
  ReplayCheck check_;
};

// Re-simulates replay headless and compares every frame.
ReplayCheck VerifyReplay(const Replay& replay);

// The build's version text ("blobway 0.1"), recorded in every replay.
const char* BuildVersion();
