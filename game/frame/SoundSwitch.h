// SoundSwitch: what the sound player asks before it loads or plays a clip: whether sound is on.
// The device settings (game/persistence) implement it and install the lookup
// (Provider<SoundSwitch>); with none installed or none answering, nothing plays.
#pragma once

#include "game/frame/Provider.h"

class SoundSwitch {
 public:
  virtual bool SoundOn() const = 0;

  // The settings that answer, or nullptr.
  static SoundSwitch* Current() { return Provider<SoundSwitch>::Get(); }

 protected:
  ~SoundSwitch() = default;
};
