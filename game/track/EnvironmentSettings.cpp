/*
 * Copies authored fog, camera and light values onto the render settings and onto a target camera
 * or light. Start handles the fog and the main camera, while a light changes only when
 * ApplyLightSettings is called with one. Both copies look up their source among the child
 * components at call time and leave the target untouched when their override flag is off.
 */
#include "game/track/EnvironmentSettings.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"

void EnvironmentSettings::Start() {
  ApplyFog();
  ApplyCameraSettings(nullptr);
}

void EnvironmentSettings::ApplyFog() {
  engine::RenderSettings& settings = engine::RenderSettings::Current();
  settings.fog = fog;
  settings.fogMode = fogMode;
  settings.fogDensity = fogDensity;
  settings.fogStartDistance = fogStart;
  settings.fogEndDistance = fogEnd;
  settings.fogColor = fogColor;
}

void EnvironmentSettings::ApplyCameraSettings(engine::Camera* camera) {
  if (!overrideCanmeraSettings) return;
  // Looked up anew on each call, so a cameraConfig set beforehand is replaced.
  cameraConfig = GetComponentInChildren<engine::Camera>(true);
  if (!camera) camera = engine::Camera::main();
  const engine::Camera* config = cameraConfig.Get();
  // The main camera may itself be the one found under this object; then there is nothing to copy.
  if (!config || !camera || camera == config) return;
  camera->transform().SetPosition(config->transform().position());
  // Position is copied in world space but rotation in local space, so both cameras face the same
  // way only if their parents' rotations match.
  camera->transform().SetLocalRotation(config->transform().localRotation());
  camera->clearFlags = config->clearFlags;
  camera->backgroundColor = config->backgroundColor;
  camera->fieldOfView = config->fieldOfView;
  camera->nearClipPlane = config->nearClipPlane;
  camera->farClipPlane = config->farClipPlane;
}

void EnvironmentSettings::ApplyLightSettings(engine::Light* light) {
  if (!overrideLightSettings || !light) return;
  lightConfig = GetComponentInChildren<engine::Light>(true);
  const engine::Light* config = lightConfig.Get();
  if (!config || config == light) return;
  light->transform().SetLocalRotation(config->transform().localRotation());
  light->color = config->color;
  light->intensity = config->intensity;
}

void EnvironmentSettings::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  engine::Field(r, "fog", fog);
  engine::Field(r, "fogColor", fogColor);
  engine::Field(r, "fogMode", fogMode);
  engine::Field(r, "fogStart", fogStart);
  engine::Field(r, "fogEnd", fogEnd);
  engine::Field(r, "fogDensity", fogDensity);
  engine::Field(r, "overrideCanmeraSettings", overrideCanmeraSettings);
  engine::Field(r, "overrideLightSettings", overrideLightSettings);
}
