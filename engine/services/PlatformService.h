// PlatformService: the common base of the platform services a World holds (ads, analytics,
// haptics, ...). Services owns every implementation; Services::Pump calls Pump on each once per
// frame, in the frame's input phase, so answers that arrive outside a frame (a finished ad, an
// asynchronous check) reach the game on the game thread, between frames' updates.
#pragma once

namespace engine {

class PlatformService {
 public:
  virtual ~PlatformService() = default;
  // Delivers what arrived since the previous frame. Default: nothing to deliver.
  virtual void Pump() {}
};

}  // namespace engine
