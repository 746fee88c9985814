/*
 * Turns clock readings passed in by the caller into a sleep time and a step per frame.
 */
#include "engine/backend/sdl/FramePacer.h"

namespace engine {

void FramePacer::SetTargetRate(int fps) {
  if (fps != fps_) next_ = -1;
  fps_ = fps;
}

double FramePacer::SleepAfterFrame(double now) {
  if (fps_ <= 0) return 0;
  const double period = 1.0 / fps_;
  // At 50 fps the period is 0.02 s, so being 0.05 s late restarts the schedule from now.
  if (next_ < 0 || now - next_ > period * 2) {
    next_ = now + period;
  } else {
    next_ += period;
  }
  double wait = next_ - now;
  return wait > 0 ? wait : 0;
}

double FrameClock::FrameStarts(double now) {
  const double step = frames_ == 0 ? FIRST_FRAME_SECONDS : now - from_;
  from_ = now;
  ++frames_;
  return step;
}

void FrameClock::FrameEnded(double now) {
  if (frames_ == 1) from_ = now;
}

}  // namespace engine
