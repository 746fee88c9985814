// FramePacer: keeps a frame loop at a target rate. Each frame asks how long to sleep before the
// next one; deadlines advance by whole periods, so small overruns are caught up instead of
// drifting, and a long stall (a loading hitch, a dragged window) restarts the schedule rather
// than racing to make up for it. Plain arithmetic on seconds; the backend sleeps.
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

}  // namespace engine
