/*
 * Converts points between world, viewport and screen space, builds the GL matrices and finds the
 * main camera. World points pass through camera space and viewport coordinates to pixels, and the
 * reverse calls undo those steps. OnEnable and OnDisable keep a per-World list that main()
 * searches, keeping its answer until the list changes or that camera stops qualifying.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Cameras in the order they were enabled, and the last answer of main().
struct CameraStatics {
  std::vector<Ref<Camera>> enabled;
  Ref<Camera> main;
};

bool QualifiesAsMain(const Camera* c) {
  return c && c->isActiveAndEnabled() && c->gameObject().CompareTag(Camera::MAIN_CAMERA_TAG);
}

// Keeps the camera-space depth away from 0 so points on the camera plane do not divide by zero.
float SafeDepth(float z) {
  constexpr float MIN_DEPTH = 1e-6f;
  // The sign is kept, so a point just behind the plane stays behind: -1e-9 becomes -1e-6, while
  // exactly 0 counts as in front.
  if (std::abs(z) >= MIN_DEPTH) return z;
  return z < 0 ? -MIN_DEPTH : MIN_DEPTH;
}

}  // namespace

Camera* Camera::main() {
  auto& s = World::Current().Statics<CameraStatics>();
  Camera* cached = s.main.Get();
  // Tags may change without an enable event, so the cached answer is checked on every use.
  if (QualifiesAsMain(cached)) return cached;
  s.main.Reset();
  for (auto& ref : s.enabled) {
    Camera* c = ref.Get();
    if (QualifiesAsMain(c)) {
      s.main = c;
      return c;
    }
  }
  return nullptr;
}

void Camera::OnEnable() {
  auto& s = World::Current().Statics<CameraStatics>();
  // Dropping this camera first keeps it listed once and moves a re-enabled one to the end; empty
  // refs go in the same pass.
  std::erase_if(s.enabled, [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
  s.enabled.emplace_back(this);
  // An earlier camera may now come first.
  s.main.Reset();
}

void Camera::OnDisable() {
  auto& s = World::Current().Statics<CameraStatics>();
  std::erase_if(s.enabled, [this](const Ref<Camera>& r) { return !r || r.Get() == this; });
  s.main.Reset();
}

// At least 1 pixel, so a zero-sized screen cannot make aspect() or ScreenToWorldPoint divide by
// zero.
float Camera::pixelWidth() { return static_cast<float>(std::max(1, World::Current().screen().width)); }
float Camera::pixelHeight() { return static_cast<float>(std::max(1, World::Current().screen().height)); }
float Camera::aspect() { return pixelWidth() / pixelHeight(); }

// At depth z the view is 2 * z * tanHalf high and aspect() times as wide. With a 90 degree field
// of view and aspect 2, viewport (1, 0.5) at z = 10 gives (20, 0, 10).
Vec3 Camera::ViewportToCamera(const Vec3& v) const {
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  float z = v.z;
  return {(v.x * 2.0f - 1.0f) * tanHalf * aspect() * z, (v.y * 2.0f - 1.0f) * tanHalf * z, z};
}

Vec3 Camera::CameraToViewport(const Vec3& c) const {
  float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  float z = SafeDepth(c.z);
  float nx = c.x / (z * tanHalf * aspect());
  float ny = c.y / (z * tanHalf);
  // The depth goes back unclamped so callers can read its sign; when it is negative, x and y come
  // out mirrored.
  return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, c.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
  const Transform& t = transform();
  return t.position() + t.rotation() * ViewportToCamera(viewport);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
  const Transform& t = transform();
  // Object scale takes no part, as in ViewMatrix().
  return CameraToViewport(glm::inverse(t.rotation()) * (world - t.position()));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
  return ViewportToWorldPoint({screen.x / pixelWidth(), screen.y / pixelHeight(), screen.z});
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * pixelWidth(), v.y * pixelHeight(), v.z};
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = transform();
  Mat4 pose = glm::translate(Mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
  Mat4 flipZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));
  return flipZ * glm::inverse(pose);
}

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  float a = aspectRatio > 0 ? aspectRatio : 1.0f;
  float n = std::max(nearClipPlane, 1e-4f);
  // Keeps the depth range from collapsing: near 0.3 with far 0.1 uses far 0.3003.
  float f = std::max(farClipPlane, n * 1.001f);
  return glm::perspectiveRH_NO(glm::radians(fieldOfView), a, n, f);
}

void Camera::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "fieldOfView", fieldOfView);
  Field(r, "nearClipPlane", nearClipPlane);
  Field(r, "farClipPlane", farClipPlane);
  Field(r, "clearFlags", clearFlags);
  Field(r, "backgroundColor", backgroundColor);
  Field(r, "depthTextureMode", depthTextureMode);
  Field(r, "depth", depth);
  Field(r, "cullingMask", cullingMask);
}

}  // namespace engine
