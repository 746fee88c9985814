// Haptics: short vibration pulses by name. How each feels, and whether the device has a motor,
// is the implementation's business; a device without one ignores the calls.
#pragma once

#include "engine/core/Reflect.h"
#include "engine/services/PlatformService.h"

namespace engine {

enum class HapticPulse { Success, Failure, Light, Selection };

class Haptics : public PlatformService {
 public:
  virtual void Play(HapticPulse pulse) = 0;
  void Success() { Play(HapticPulse::Success); }
  void Failure() { Play(HapticPulse::Failure); }
  void Light() { Play(HapticPulse::Light); }
  void Selection() { Play(HapticPulse::Selection); }
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::HapticPulse, "Success", "Failure", "Light", "Selection")
