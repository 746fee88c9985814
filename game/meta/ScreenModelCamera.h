// ScreenModelCamera: keeps the Camera on its object lined up with the screen so that 3D models
// placed under a canvas (whose world units are screen pixels, origin bottom-left, on the z = 0
// plane) are drawn exactly where their interface slot is. It owns nothing; every LateUpdate (and
// when created) it moves the camera in front of the screen's centre at the distance where its
// field of view spans the screen's height. Screens with skin models carry one, drawing only the
// interface layer and clearing depth, so the models appear over the run behind the screen.
#pragma once

#include "engine/core/Component.h"

class ScreenModelCamera : public engine::Component {
  ENGINE_COMPONENT(ScreenModelCamera)
 public:
  // Canvas-plane distance in pixels the camera keeps clear in front of and behind the plane.
  float depthRange = 2000;

  // Moves the camera now (needs a Camera on the same object).
  void Align();

  void Awake() override { Align(); }
  void LateUpdate() override { Align(); }
  void Reflect(engine::Reflector& r) override;
};
