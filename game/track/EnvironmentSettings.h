// EnvironmentSettings: the fog of a screen or level, and optionally the camera and light poses
// authored under it. On its first frame it writes its fog into the World's render settings and
// applies its camera configuration to the main camera. It owns nothing; the configuration
// camera and light are children of its own object.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/RenderSettings.h"

namespace engine {
class Camera;
class Light;
}  // namespace engine

class EnvironmentSettings : public engine::Component {
  ENGINE_COMPONENT(EnvironmentSettings)
 public:
  bool fog = false;
  engine::Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
  engine::FogMode fogMode = engine::FogMode::Linear;
  float fogStart = 50;  // world units
  float fogEnd = 200;   // world units
  float fogDensity = 0.004f;
  // The camera settings: copied from the first camera under this object (inactive included).
  bool overrideCanmeraSettings = false;
  engine::Ref<engine::Camera> cameraConfig;
  // The light settings: copied from the first light under this object (inactive included).
  bool overrideLightSettings = false;
  engine::Ref<engine::Light> lightConfig;

  // ApplyFog(), then ApplyCameraSettings(nullptr).
  void Start() override;

  // Writes fog on/off, mode, density, start, end and colour into the render settings.
  void ApplyFog();
  // With overrideCanmeraSettings: copies the configuration camera's world position, local
  // rotation, clear mode, background colour, field of view and clip planes to camera (the main
  // camera when nullptr). Nothing when either camera is missing.
  void ApplyCameraSettings(engine::Camera* camera);
  // With overrideLightSettings and a light: copies the configuration light's local rotation,
  // colour and intensity to light.
  void ApplyLightSettings(engine::Light* light);

  void Reflect(engine::Reflector& r) override;
};
