// FramePacer: keeps a frame loop at a target rate. Each frame asks how long to sleep before the
// next one; deadlines advance by whole periods, so small overruns are caught up instead of
// drifting, and a long stall (a loading hitch, a dragged window) restarts the schedule rather
// than racing to make up for it. FrameClock: how much game time each frame of the loop steps.
// Plain arithmetic on seconds; the backend reads the clock and sleeps.
#pragma once

namespace engine {

class FramePacer {
 public:
  // fps <= 0: no cap.
  void SetTargetRate(int fps);
  int targetRate() const { return fps_; }
  // Called when a frame ends at time now (seconds): how long to wait before the next frame.
  double SleepAfterFrame(double now);

 private:
  int fps_ = 60;
  double next_ = -1;  // deadline of the next frame; < 0: none yet
};

// The first frame steps a nominal FIRST_FRAME_SECONDS. Its own duration is start-up, not play (the
// first screens are built and, on a first start, the driver compiles its shaders behind the
// splash), so the second frame counts from the first one's end; every later frame counts from the
// start of the one before, long ones included.
class FrameClock {
 public:
  static constexpr double FIRST_FRAME_SECONDS = 1.0 / 60.0;
  // A frame starts at now: the seconds of game time it steps.
  double FrameStarts(double now);
  // The frame that started last ended at now.
  void FrameEnded(double now);

 private:
  double from_ = 0;  // the time the next frame's step counts from
  int frames_ = 0;   // frames started
};

}  // namespace engine
