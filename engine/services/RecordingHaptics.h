// RecordingHaptics: the headless haptics; keeps the pulses in order for tests.
#pragma once

#include <vector>

#include "engine/services/Haptics.h"

namespace engine {

class RecordingHaptics final : public Haptics {
 public:
  // Room for a run's pulses, so that recording one allocates nothing in a frame.
  RecordingHaptics() { pulses_.reserve(256); }
  void Play(HapticPulse pulse) override { pulses_.push_back(pulse); }
  const std::vector<HapticPulse>& pulses() const { return pulses_; }
  int Count(HapticPulse pulse) const {
    int n = 0;
    for (HapticPulse p : pulses_) n += p == pulse ? 1 : 0;
    return n;
  }
  void Clear() { pulses_.clear(); }

 private:
  std::vector<HapticPulse> pulses_;
};

}  // namespace engine
