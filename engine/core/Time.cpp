/*
 * Advances a World's clock by one frame and offers static access to the current World's clock.
 * BeginFrame derives the frame's deltas from one real duration, and the accessors read those
 * stored values until its next call. They all need a current World.
 */
#include "engine/core/Time.h"

#include <algorithm>

#include "engine/core/World.h"

namespace engine {

void TimeState::BeginFrame(double unscaledDt) {
  unscaledDt = std::max(0.0, unscaledDt);
  unscaledDeltaTime = static_cast<float>(unscaledDt);
  // The cap comes before scaling: a 1 s hitch with the default cap and timeScale 0.5 gives
  // deltaTime 1/6, while unscaledDeltaTime stays 1.
  double clamped = std::min(unscaledDt, static_cast<double>(maximumDeltaTime));
  deltaTime = static_cast<float>(clamped * timeScale);
  // Kept unscaled, so a new timeScale applies to the whole average at once.
  recent_[recentNext_] = clamped;
  recentNext_ = (recentNext_ + 1) % SMOOTH_FRAMES;
  recentCount_ = std::min(recentCount_ + 1, SMOOTH_FRAMES);
  double sum = 0;
  for (int i = 0; i < recentCount_; ++i) sum += recent_[i];
  // All-equal frames give exactly that frame time back.
  double avg = sum / recentCount_;
  bool allEqual = true;
  for (int i = 1; i < recentCount_; ++i) allEqual = allEqual && recent_[i] == recent_[0];
  if (allEqual) avg = recent_[0];
  smoothDeltaTime = static_cast<float>(avg * timeScale);
  time += deltaTime;
  unscaledTime += unscaledDt;
  realtimeSinceStartup += unscaledDt;
  ++frameCount;
}

static TimeState& T() { return World::Current().time(); }

float Time::deltaTime() {
  auto& t = T();
  // FixedUpdate code thus advances by the step length, not the frame's.
  return t.inFixedStep ? t.fixedDeltaTime : t.deltaTime;
}
float Time::unscaledDeltaTime() { return T().unscaledDeltaTime; }
float Time::smoothDeltaTime() { return T().smoothDeltaTime; }
float Time::timeScale() { return T().timeScale; }
// Negative scales become 0; deltaTime follows from the next BeginFrame.
void Time::SetTimeScale(float s) { T().timeScale = std::max(0.0f, s); }
float Time::fixedDeltaTime() { return T().fixedDeltaTime; }
float Time::time() { return static_cast<float>(T().time); }
float Time::realtimeSinceStartup() { return static_cast<float>(T().realtimeSinceStartup); }
uint64_t Time::frameCount() { return T().frameCount; }
int Time::targetFrameRate() { return T().targetFrameRate; }
void Time::SetTargetFrameRate(int fps) { T().targetFrameRate = fps; }

}  // namespace engine
