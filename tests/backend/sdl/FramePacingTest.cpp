#include <gtest/gtest.h>

#include "engine/backend/sdl/FramePacer.h"
#include "engine/backend/sdl/FrameTimeStats.h"

using namespace engine;

TEST(FramePacer, WaitsOutTheRestOfEachPeriodAndCatchesUpSmallOverruns) {
  FramePacer p;
  p.SetTargetRate(50);                                 // 20 ms frames
  EXPECT_NEAR(p.SleepAfterFrame(0.005), 0.020, 1e-9);  // first frame: a full period from now
  EXPECT_NEAR(p.SleepAfterFrame(0.030), 0.015, 1e-9);  // deadline 0.045
  EXPECT_NEAR(p.SleepAfterFrame(0.070), 0.0, 1e-9);    // 5 ms late for 0.065: no wait
  EXPECT_NEAR(p.SleepAfterFrame(0.072), 0.013, 1e-9);  // back on the 0.085 schedule
  // A long stall starts a new schedule instead of rushing frames out.
  EXPECT_NEAR(p.SleepAfterFrame(1.0), 0.020, 1e-9);
  p.SetTargetRate(0);
  EXPECT_EQ(p.SleepAfterFrame(1.001), 0.0);
}

// The first frame's duration (building the first screens, a driver compiling shaders behind the
// splash) is not game time: the second frame steps only what passed after it, later long frames
// step all of theirs.
TEST(FrameClock, TheFirstFrameStepsANominalFrameAndItsDurationIsNotGameTime) {
  FrameClock c;
  struct Frame {
    double start, end, expectedStep;
  };
  const Frame frames[] = {
      {10.0, 10.9, FrameClock::FIRST_FRAME_SECONDS},  // a slow first frame
      {10.917, 10.93, 0.017},                         // counts from the first frame's end
      {10.95, 11.6, 0.033},                           // from the previous frame's start
      {11.62, 11.63, 0.67},                           // a long frame's time has passed in the game
  };
  for (const Frame& f : frames) {
    EXPECT_NEAR(c.FrameStarts(f.start), f.expectedStep, 1e-9) << f.start;
    c.FrameEnded(f.end);
  }
}

TEST(FrameTimeStats, PercentilesAreNearestRankAndSlowFramesAreCounted) {
  FrameTimeStats s;
  for (int i = 1; i <= 100; ++i) s.Add(i * 0.2);  // 0.2 .. 20 ms
  FrameTimeSummary sum = s.Summary();
  EXPECT_EQ(sum.frames, 100);
  EXPECT_DOUBLE_EQ(sum.median, 10.0);
  EXPECT_DOUBLE_EQ(sum.p95, 19.0);
  EXPECT_DOUBLE_EQ(sum.p99, 19.8);
  EXPECT_DOUBLE_EQ(sum.worst, 20.0);
  EXPECT_EQ(sum.over16_7, 17);  // 16.8 .. 20.0
  EXPECT_NE(FrameTimeStats::Format(sum).find("over 16.7 ms: 17 (17.0 %)"), std::string::npos);
  EXPECT_EQ(FrameTimeStats().Summary().frames, 0);
}
