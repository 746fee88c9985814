/*
 * Checks recording a run, verifying it by simulating it again, and reading and refusing replay
 * files. The tests share one recorded run from Recorded() and work on copies of it, changing an
 * event, the header or the written bytes. The verification tests pass the copy to VerifyReplay and
 * look at the first differing frame and the summary. The format tests go through WriteReplay and
 * ReadReplay in memory and compute byte positions by hand, so a change to the file layout must be
 * followed in those sums too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "game/run/Gameplay.h"
#include "game/tools/Replay.h"
#include "game/tools/ReplayRecorder.h"
#include "game/tools/RunSimulator.h"

namespace {

constexpr int8_t PLAY = static_cast<int8_t>(Gameplay::GameState::Play);

// One run of level 2 with the bot, recorded through the simulator to a file and read back; made
// once for the tests of this file.
const Replay& Recorded() {
  // The lambda runs on the first call only. It uses EXPECT because ASSERT returns without a value,
  // which does not compile in a function that must return a Replay.
  static const Replay replay = [] {
    const std::string path =
        (std::filesystem::temp_directory_path() / ("blobway-replay-test-" + std::to_string(::getpid()) + ".bw"))
            .string();
    SimOptions o;
    o.level = 2;
    o.seed = 9;
    o.recordPath = path;
    const SimRunResult run = RunSimulator(o).RunOnce(0);
    EXPECT_EQ(run.outcome, "win") << run.error;
    ReplayReadResult read = LoadReplay(path);
    // Removed before the result is checked, so a failed read leaves no file behind either.
    std::filesystem::remove(path);
    EXPECT_TRUE(read.ok()) << read.error;
    return read.replay;
  }();
  return replay;
}

// replay with event i moved to the frame after its own (placed first among that frame's events).
Replay MoveEventOneFrameLater(const Replay& replay, size_t i) {
  Replay moved = replay;
  // Copied out first, since the erase shifts the later events down over this place.
  ReplayEvent e = moved.events[i];
  moved.events.erase(moved.events.begin() + static_cast<std::ptrdiff_t>(i));
  ++e.frame;
  // Keeps the events sorted by frame. With events at frames 10, 10 and 11, moving the first leaves
  // 10 and 11, and it goes in before the 11 with its own frame now 11. If no event is that late,
  // it is added at the end.
  auto at = std::find_if(moved.events.begin(), moved.events.end(),
                         [&](const ReplayEvent& other) { return other.frame >= e.frame; });
  moved.events.insert(at, e);
  return moved;
}

// A newline at the very end counts too, so messages must come without one.
bool OneLine(const std::string& s) { return !s.empty() && s.find('\n') == std::string::npos; }

}  // namespace

TEST(Replay, ARecordedRunVerifiesFrameByFrame) {
  const Replay& replay = Recorded();
  ASSERT_GT(replay.frames.size(), 1000u);
  EXPECT_EQ(replay.header.outcome, "win");
  EXPECT_EQ(replay.header.level, 2);
  EXPECT_EQ(replay.header.seed, 9u);
  EXPECT_TRUE(replay.header.assets.count("Levels/Level2.json"));
  EXPECT_EQ(replay.frames.back().runState, static_cast<int8_t>(Gameplay::GameState::Win));

  const ReplayCheck check = VerifyReplay(replay);
  EXPECT_TRUE(check.match) << check.Summary();
  EXPECT_EQ(check.frames, static_cast<int>(replay.frames.size()));
  EXPECT_EQ(check.outcome, "win");
  EXPECT_TRUE(check.changedAssets.empty());
  EXPECT_EQ(check.Summary(), "match: " + std::to_string(replay.frames.size()) + " frames, win");
}

// The index of the pointer release that started the run (the start tap's).
size_t StartTap(const Replay& replay) {
  for (size_t i = 0; i < replay.events.size(); ++i) {
    const ReplayEvent& e = replay.events[i];
    // A pointer event with the flag off is a release. The run started in its frame if that frame
    // is in Play and the one before is not; the frame > 0 test keeps that look back in range. With
    // no such event the result is events.size().
    if (e.feed.kind == engine::InputFeed::Kind::Pointer && !e.feed.flag && e.frame > 0 &&
        replay.frames[e.frame].runState == PLAY && replay.frames[e.frame - 1].runState != PLAY)
      return i;
  }
  return replay.events.size();
}

// The release of the start tap starts the run; the bot's drags steer it. Either, one frame late,
// makes the state of that very frame differ.
TEST(Replay, AnInputEventMovedByOneFrameFailsAtThatFrame) {
  const Replay& replay = Recorded();
  const size_t startTap = StartTap(replay);
  ASSERT_LT(startTap, replay.events.size()) << "no release that started the run";
  // A drag a second into the run that moves the finger by more than a pixel.
  size_t steer = replay.events.size();
  // Starting after the tap keeps i - 1 valid, and the loop ends at the first drag that fits.
  for (size_t i = startTap + 1; i < replay.events.size() && steer == replay.events.size(); ++i) {
    const ReplayEvent& e = replay.events[i];
    const ReplayEvent& before = replay.events[i - 1];
    // The event before must lie exactly one frame earlier and more than a pixel away, so holding
    // this drag back leaves the finger in a clearly different place for its own frame.
    if (e.frame > replay.events[startTap].frame + 60 && e.feed.kind == engine::InputFeed::Kind::PointerPosition &&
        before.frame + 1 == e.frame &&
        engine::Distance(engine::Vec3(e.feed.position, 0), engine::Vec3(before.feed.position, 0)) > 1)
      steer = i;
  }
  ASSERT_LT(steer, replay.events.size()) << "no drag in the run";

  struct Case {
    size_t event;
    const char* field;
  };
  for (const Case c : {Case{startTap, "runState"}, Case{steer, "pose"}}) {
    const ReplayCheck check = VerifyReplay(MoveEventOneFrameLater(replay, c.event));
    EXPECT_FALSE(check.match);
    // The difference belongs to the frame the event was taken from: one moved from frame 300 to
    // 301 is already missed at 300.
    EXPECT_EQ(check.firstDifference, static_cast<int>(replay.events[c.event].frame)) << check.Summary();
    EXPECT_NE(std::find(check.fields.begin(), check.fields.end(), c.field), check.fields.end()) << check.Summary();
    EXPECT_TRUE(OneLine(check.Summary()));
    EXPECT_NE(check.Summary().find("the assets are unchanged"), std::string::npos) << check.Summary();
  }
}

TEST(Replay, AMismatchNamesTheAssetFilesThatChangedSinceTheRecording) {
  // The moved event makes the check fail, which gives the summary a mismatch to explain.
  Replay replay = MoveEventOneFrameLater(Recorded(), StartTap(Recorded()));
  // One line overwrites a value the recording stored, the other adds a name. Both must be reported
  // sorted by name, the reverse of the order they are set in here.
  replay.header.assets["Levels/Level2.json"] = "0000000000000000";
  replay.header.assets["Levels/Gone.json"] = "0000000000000001";
  const ReplayCheck check = VerifyReplay(replay);
  EXPECT_EQ(check.changedAssets, (std::vector<std::string>{"Levels/Gone.json", "Levels/Level2.json"}));
  const std::string summary = check.Summary();
  EXPECT_NE(summary.find("asset files changed since recording: Levels/Gone.json, Levels/Level2.json"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("re-record"), std::string::npos);
}

TEST(Replay, TheFileFormReadsBackAsWritten) {
  const std::vector<uint8_t> bytes = WriteReplay(Recorded());
  const ReplayReadResult read = ReadReplay(bytes);
  ASSERT_TRUE(read.ok()) << read.error;
  EXPECT_EQ(read.replay.events, Recorded().events);
  EXPECT_EQ(read.replay.header.prefs, Recorded().header.prefs);
  // Writing the result again and comparing the bytes also covers what is not compared above, such
  // as the frames.
  EXPECT_EQ(WriteReplay(read.replay), bytes);
}

TEST(Replay, ATruncatedFileIsRefusedWithWhereItEnds) {
  const std::vector<uint8_t> bytes = WriteReplay(Recorded());
  // The events start after 8 leading bytes, the 2-byte version, the 4-byte header length and the
  // header itself. The length is stored low byte first: bytes 44, 1, 0, 0 mean 300, which puts the
  // events at 314.
  const size_t eventsAt = 8 + 2 + 4 + (bytes[10] | bytes[11] << 8 | bytes[12] << 16 | bytes[13] << 24);
  struct Cut {
    size_t size;
    const char* inside;
  };
  // Each cut lands inside a different section. The third passes a 4-byte field and three events of
  // 22 bytes, then stops 5 bytes into the fourth. The next steps back over the 8-byte checksum and
  // two frame states of 50 bytes, and ends 7 bytes short of the end of the state before them.
  const Cut cuts[] = {
      {9, "the format version"},
      {20, "the header"},
      {eventsAt + 4 + 22 * 3 + 5, "event 4 of"},
      {bytes.size() - 8 - 50 * 2 - 7, "the state of frame"},
      {bytes.size() - 3, "the checksum"},
  };
  for (const Cut& cut : cuts) {
    const ReplayReadResult r = ReadReplay(bytes.data(), cut.size);
    EXPECT_EQ(r.status, ReplayReadStatus::Truncated) << cut.size << ": " << r.error;
    EXPECT_NE(r.error.find("truncated: the file ends at byte " + std::to_string(cut.size) + " inside " + cut.inside),
              std::string::npos)
        << r.error;
    EXPECT_TRUE(OneLine(r.error));
  }
}

TEST(Replay, FilesThatAreNoReplayOrNewerOrDamagedAreRefusedWithOneLine) {
  const std::vector<uint8_t> good = WriteReplay(Recorded());
  // The last 8 bytes hold the FNV-1a sum of all the bytes before them, low byte first. Damage
  // meant to be found by a later check needs a fresh sum, or the file would be refused for its
  // checksum instead.
  auto withChecksum = [](std::vector<uint8_t> b) {
    const uint64_t sum = Fnv1a64(b.data(), b.size() - 8);
    for (int i = 0; i < 8; ++i) b[b.size() - 8 + static_cast<size_t>(i)] = static_cast<uint8_t>(sum >> (8 * i));
    return b;
  };
  // The sum is left stale on purpose: the version must be judged before the checksum, so a newer
  // file is reported as newer and not as corrupt.
  std::vector<uint8_t> newer = good;
  newer[8] = 2;
  std::vector<uint8_t> flipped = good;
  // Twenty bytes from the end lies before the checksum, so it is the content that changes and not
  // the stored sum.
  flipped[flipped.size() - 20] ^= 0x40;
  const size_t eventsAt = 8 + 2 + 4 + (good[10] | good[11] << 8 | good[12] << 16 | good[13] << 24);
  std::vector<uint8_t> badKind = good;
  badKind[eventsAt + 4 + 4] = 200;  // the first event's kind
  std::vector<uint8_t> extra = good;
  // The added byte moves the place of the checksum by one. The new sum overwrites the last 7 bytes
  // of the old one and the added byte, and the old sum's first byte stays behind as the surplus
  // the reader must notice.
  extra.push_back(0);
  const std::string text = "frame 10 down 540 300\n";

  struct Case {
    std::vector<uint8_t> bytes;
    ReplayReadStatus status;
    const char* says;
  };
  const Case cases[] = {
      {{}, ReplayReadStatus::NotAReplay, "not a blobway replay"},
      {std::vector<uint8_t>(text.begin(), text.end()), ReplayReadStatus::NotAReplay, "not a blobway replay"},
      {newer, ReplayReadStatus::NewerFormat, "replay format version 2 is newer than this build reads (up to 1)"},
      {flipped, ReplayReadStatus::Corrupt, "the checksum does not match"},
      {withChecksum(badKind), ReplayReadStatus::Corrupt, "event 1 has the unknown kind 200"},
      {withChecksum(extra), ReplayReadStatus::Corrupt, "bytes follow the end"},
  };
  for (const Case& c : cases) {
    const ReplayReadResult r = ReadReplay(c.bytes);
    EXPECT_EQ(r.status, c.status) << r.error;
    EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
    EXPECT_TRUE(OneLine(r.error)) << r.error;
  }
}
