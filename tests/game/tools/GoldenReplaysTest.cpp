#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "game/tools/ReplayRecorder.h"

#ifndef BLOBWAY_SOURCE_DIR
#define BLOBWAY_SOURCE_DIR "."
#endif

// The golden replays are recorded runs kept with the tests; every build must re-simulate each of
// them to the same state frame by frame. A change of behaviour that is meant re-records them with
// scripts/record-replays.
TEST(GoldenReplays, EveryGoldenReplayVerifiesFrameByFrame) {
  const std::filesystem::path folder = std::filesystem::path(BLOBWAY_SOURCE_DIR) / "tests" / "data" / "replays";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".bw") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 10u) << "the golden replays are missing from " << folder;
  std::vector<std::string> outcomes;
  for (const auto& file : files) {
    const ReplayReadResult read = LoadReplay(file.string());
    ASSERT_TRUE(read.ok()) << read.error;
    const ReplayCheck check = VerifyReplay(read.replay);
    EXPECT_TRUE(check.match) << file.filename().string() << ": " << check.Summary()
                             << " (scripts/record-replays re-records the golden replays)";
    EXPECT_EQ(check.outcome, read.replay.header.outcome) << file.filename().string();
    outcomes.push_back(check.outcome);
  }
  // The set covers a loss as well as wins.
  EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), "lose"), outcomes.end());
  EXPECT_NE(std::find(outcomes.begin(), outcomes.end(), "win"), outcomes.end());
}
