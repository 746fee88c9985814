// Replay: a recorded run as plain data, and its file form. A replay holds what the run depended
// on (the build, the level, the seed, the screen, the profile as it was saved when the World was
// made, the contents' hashes of the asset files the run read), every input the World was fed
// with the frame it came before, the state of the run after every frame, and the outcome.
//
// File form (all numbers little-endian):
//   "BWREPLAY"                      8 bytes
//   u16 format version              FORMAT_VERSION; a reader refuses a newer one
//   u32 n, n bytes                  the header, a JSON object (see ReplayHeader)
//   u32 n, n events of 22 bytes     u32 frame, u8 kind, u8 flag, i32 a, i32 b, f32 x, f32 y
//   u32 n, n states of 50 bytes     f32 position xyz, f32 rotation xyzw, f32 size, f32 distance,
//                                   i32 gems, i32 keys, i32 part, u8 live parts, i8 run state
//   u64                             FNV-1a 64 of every byte before it
// ReadReplay is a pure function of the bytes: it never trusts a count or a length before it has
// checked that the bytes are there, and it answers one line saying what is wrong.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Hash.h"
#include "engine/core/Math.h"
#include "engine/input/InputFeed.h"

// The state of a run after one frame; the fields that a replay compares.
struct ReplayState {
  // The blob's world pose, size and live body parts (bit i = BlobType i).
  engine::Vec3 position{0.0f};
  engine::Quat rotation = engine::QuatIdentity();
  float size = 0;
  uint8_t liveParts = 0;
  // Gameplay::GameState of the live run controller, -1 while there is none.
  int8_t runState = -1;
  int32_t gems = 0;    // the run's earned gems
  int32_t keys = 0;    // the profile's keys
  int32_t part = 0;    // index of the level part being travelled
  float distance = 0;  // distance travelled in that part

  // The names of the fields that differ ("pose", "size", "liveParts", "runState", "gems",
  // "keys", "part", "distance"), compared bit for bit.
  std::vector<std::string> Differences(const ReplayState& other) const;
  // FNV-1a 64 of the stored bytes.
  uint64_t Hash() const;
  // "pose (1.2, 0.5, 30.1 / 0, 0, 0, 1) size 1.25 ..." for messages.
  std::string Describe(const std::vector<std::string>& fields) const;
};

// One input fed to the World before the frame with the given number (0: before the first).
struct ReplayEvent {
  uint32_t frame = 0;
  engine::InputFeed feed;

  bool operator==(const ReplayEvent&) const = default;
};

// What a recorded run depended on and how it ended.
struct ReplayHeader {
  std::string build;    // "blobway 0.1"
  std::string command;  // what recorded it: "sim" or "play"
  int level = 1;        // the profile's level set before the start-up screen was loaded
  uint64_t seed = 1;
  double frameSeconds = 1.0 / 60.0;  // real time of every frame
  int screenWidth = 1080;
  int screenHeight = 1920;
  float screenDpi = 480;
  // The home screen's start-up overlay was still to come (the first home screen of a game).
  bool startUpOverlay = true;
  // The preferences file as it was when the World was made (empty: none).
  std::string prefs;
  // Asset path with extension -> FNV-1a 64 of the file's contents, as 16 hex digits.
  std::map<std::string, std::string> assets;
  // Free-form description of how the run was played ({"bot": "auto", ...}), for people.
  std::string notes;
  // "win", "lose", "timeout" or "quit", and the frames the World ran.
  std::string outcome;
};

struct Replay {
  static constexpr uint16_t FORMAT_VERSION = 1;
  static constexpr size_t EVENT_BYTES = 22;
  static constexpr size_t STATE_BYTES = 50;

  ReplayHeader header;
  std::vector<ReplayEvent> events;  // in the order they were fed
  std::vector<ReplayState> frames;  // frames[i]: after frame i
};

enum class ReplayReadStatus { Ok, NotAReplay, Truncated, NewerFormat, Corrupt };

struct ReplayReadResult {
  ReplayReadStatus status = ReplayReadStatus::Ok;
  // One line: what is wrong and where ("truncated: the file ends at byte 812 inside the state
  // of frame 14 of 2200").
  std::string error;
  Replay replay;

  bool ok() const { return status == ReplayReadStatus::Ok; }
};

// Reads a replay from bytes. Pure: no files, no World, no logging.
ReplayReadResult ReadReplay(const uint8_t* data, size_t size);
ReplayReadResult ReadReplay(const std::vector<uint8_t>& bytes);
// The file form of replay.
std::vector<uint8_t> WriteReplay(const Replay& replay);

// FNV-1a 64 of bytes (engine/core/Hash.h), and its 16 hex digits.
using engine::Fnv1a64;
std::string Hex64(uint64_t value);
