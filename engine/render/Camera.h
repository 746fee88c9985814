// Camera: a view into the World from its object's pose, looking along the object's +Z with +Y
// up (left-handed), over the whole screen (World::screen(), pixels, origin bottom-left, y up).
// It owns no drawing state; the renderer draws every active, enabled camera in order of depth.
// Enabled cameras are listed in the World so Camera::main() needs no scene walk.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
enum class DepthTextureMode { None, Depth };

class Camera : public Component {
  ENGINE_COMPONENT(Camera)
 public:
  static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";

  float fieldOfView = 60.0f;   // vertical, degrees
  float nearClipPlane = 0.3f;  // world units in front of the camera
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};  // used by SolidColor
  // A request for the scene's depth as a texture. No shader samples one, so the renderer reads
  // no such request and draws with its depth buffer only: Depth costs nothing until one does.
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  float depth = 0.0f;                  // draw order: lower depths draw first
  LayerMask cullingMask{0xFFFFFFFFu};  // object layers this camera draws

  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* main();

  // Screen size in pixels and its width / height, from the current World.
  static float pixelWidth();
  static float pixelHeight();
  static float aspect();

  // (screen x, screen y, distance) -> world point: the point at that distance along the view
  // axis (camera-space z) under the screen position.
  Vec3 ScreenToWorldPoint(const Vec3& screen) const;
  // World point -> (screen x, screen y, camera-space z); z <= 0 means behind the camera.
  Vec3 WorldToScreenPoint(const Vec3& world) const;
  // As above with viewport coordinates (0..1 across the screen, origin bottom-left).
  Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
  Vec3 WorldToViewportPoint(const Vec3& world) const;

  // World -> GL eye space: the camera's pose without scale, inverted, with Z negated so the
  // camera's +Z forward becomes GL's -Z. Because of that flip, faces that are clockwise seen
  // from their front in world space (the Mesh convention) stay clockwise in window space: draw
  // with glFrontFace(GL_CW).
  Mat4 ViewMatrix() const;
  // GL clip space (depth -1..1) for a viewport of the given width / height.
  Mat4 ProjectionMatrix(float aspectRatio) const;
  Mat4 ProjectionMatrix() const { return ProjectionMatrix(aspect()); }

  void Reflect(Reflector& r) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Camera-space point (x right, y up, z forward) <-> viewport coordinates.
  Vec3 ViewportToCamera(const Vec3& viewport) const;
  Vec3 CameraToViewport(const Vec3& cameraSpace) const;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::CameraClearFlags, "Skybox", "SolidColor", "Depth", "Nothing")
ENGINE_ENUM_NAMES(engine::DepthTextureMode, "None", "Depth")
