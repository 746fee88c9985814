// Time: the clock of a World. Game time is scaled by timeScale (0 while paused); real time is
// not. The World advances it once per frame with the frame's real duration.
#pragma once

#include <cstdint>

namespace engine {

class TimeState {
 public:
  void BeginFrame(double unscaledDt);

  float deltaTime = 0;          // scaled, seconds
  float unscaledDeltaTime = 0;  // seconds
  float smoothDeltaTime = 0;    // scaled running average of recent frame durations
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;  // physics step, game seconds
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0;  // game seconds since start-up
  double unscaledTime = 0;
  double realtimeSinceStartup = 0;  // real seconds since start-up
  uint64_t frameCount = 0;
  int targetFrameRate = -1;
  bool inFixedStep = false;

 private:
  static constexpr int SMOOTH_FRAMES = 8;
  double recent_[SMOOTH_FRAMES]{};
  int recentCount_ = 0;
  int recentNext_ = 0;
};

// Static accessors on the current World's clock.
class Time {
 public:
  static float deltaTime();
  static float unscaledDeltaTime();
  static float smoothDeltaTime();
  static float timeScale();
  static void SetTimeScale(float s);
  static float fixedDeltaTime();
  static float time();
  static float realtimeSinceStartup();
  static uint64_t frameCount();
  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);
};

}  // namespace engine
