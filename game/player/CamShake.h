// CamShake: jitters a transform (its own unless camTransform is set) around the local position
// it had when the component was enabled, while a requested shake has time left, then puts it
// back. Runs in Update; owns nothing.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class CamShake : public engine::Component {
  ENGINE_COMPONENT(CamShake)
 public:
  engine::Ref<engine::GameObject> camTransform;  // shaken object; none: this one
  float shakeDuration = 0;                       // remaining shake, seconds x decreaseFactor
  float shakeAmount = 0.7f;                      // jitter radius, world units
  float decreaseFactor = 1;                      // how fast shakeDuration runs down
  bool shaketrue = false;                        // a shake is requested or running
  engine::Vec3 originalPos{0};

  // Requests a shake.
  void shakecamera() { shaketrue = true; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void Reflect(engine::Reflector& r) override;
};
