// StartControl: the start control of the home screen. The home screen is a separate screen from
// the run controller, so its tap area calls Play() here, which forwards to the live controller.
// Owns nothing; nothing runs per frame.
#pragma once

#include "engine/core/Component.h"

class StartControl : public engine::Component {
  ENGINE_COMPONENT(StartControl)
 public:
  // Starts the live run controller's run; a warning when none is live.
  void Play();
};
