/*
 * Places the camera so that one world unit on the canvas plane covers one pixel. The placement is
 * recomputed from the current screen size and field of view, so a resized window needs no event.
 */
#include "game/meta/ScreenModelCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"

void ScreenModelCamera::Align() {
  engine::Camera* camera = GetComponent<engine::Camera>();
  if (!camera) return;
  const engine::ScreenInfo& screen = engine::World::Current().screen();
  const float width = static_cast<float>(std::max(1, screen.width));
  const float height = static_cast<float>(std::max(1, screen.height));
  // Towards 0 degrees the tangent below would push the distance to infinity, and at 180 it would
  // shrink it to nothing.
  const float fov = std::clamp(camera->fieldOfView, 1.0f, 170.0f);
  // Half the height over the tangent of half the angle: 1080 pixels at 60 degrees give 540 /
  // 0.577, about 935. With a depthRange of 2000 the clip planes then become 1 and 2935.
  const float distance = height * 0.5f / std::tan(glm::radians(fov) * 0.5f);
  transform().SetPosition(engine::Vec3(width * 0.5f, height * 0.5f, -distance));
  transform().SetRotation(engine::QuatIdentity());
  camera->nearClipPlane = std::max(1.0f, distance - depthRange);
  camera->farClipPlane = distance + depthRange;
}

void ScreenModelCamera::Reflect(engine::Reflector& r) {
  Component::Reflect(r);
  Field(r, "depthRange", depthRange);
}
