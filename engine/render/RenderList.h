// RenderList: what there is to draw this frame, collected from the loaded scenes (persistent
// one included): the active cameras in order of depth, one item per mesh sub-mesh of every
// active, enabled MeshRenderer that has a mesh, the TextMeshes, the particle systems with
// particles, the active lights and a copy of the render settings (fog, ambient, sky). It owns
// only its item arrays; items point at live components and are valid until the scene changes,
// so collect again every frame (Collect reuses the arrays). Shared by the GL renderer and by
// headless checks, so both see the same frame.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSettings.h"

namespace engine {

class World;
class Camera;
class Material;
class MeshRenderer;
class TextMesh;
class ParticleSystem;
class ParticleSystemRenderer;

struct RenderCamera {
  const Camera* camera = nullptr;
  Mat4 view{1.0f};        // world -> GL eye space
  Mat4 projection{1.0f};  // GL clip space for the screen's aspect
  Vec3 position{0.0f};
  Vec3 forward{0.0f, 0.0f, 1.0f};
  uint32_t cullingMask = 0xFFFFFFFFu;
};

struct MeshDraw {
  const MeshRenderer* renderer = nullptr;
  const Mesh* mesh = nullptr;
  uint32_t subMesh = 0;                // index list of mesh->subMeshes to draw
  const Material* material = nullptr;  // never null (Material::Default() when none is set)
  Mat4 localToWorld{1.0f};
  Bounds worldBounds;  // of the whole mesh
  int layer = 0;
};

struct TextDraw {
  const TextMesh* text = nullptr;
  const Material* material = nullptr;  // of a MeshRenderer beside the text, or null
  Color color;                         // the text's colour times the material's
  Mat4 localToWorld{1.0f};
  int layer = 0;
};

struct ParticleDraw {
  ParticleSystem* system = nullptr;                  // not const: reading its particles works out their looks
  const ParticleSystemRenderer* renderer = nullptr;  // null: billboards, default look
  const Material* material = nullptr;                // null: unlit, particle colours only
  const Mesh* mesh = nullptr;                        // null: camera-facing quads
  Mat4 particleToWorld{1.0f};
  int layer = 0;
};

struct LightItem {
  const Light* light = nullptr;
  LightType type = LightType::Directional;
  Vec3 position{0.0f};
  Vec3 direction{0.0f, 0.0f, 1.0f};  // world direction the light travels
  Color color;
  float intensity = 1.0f;
  float range = 10.0f;
};

enum class DrawKind { Mesh, Text, Particles };

// One entry of a camera's drawing order: an index into meshes(), texts() or particles().
struct DrawRef {
  DrawKind kind = DrawKind::Mesh;
  uint32_t index = 0;
  int queue = 0;
  float depth = 0;  // distance along the camera's forward axis
};

// A way something may be drawn, so the driver's code for it can be built before its first draw:
// a kind of draw with a material (null: particles' and texts' default look).
struct DrawLook {
  DrawKind kind = DrawKind::Mesh;
  const Material* material = nullptr;
  bool colored = false;       // a mesh with vertex colours
  bool particleMesh = false;  // particles drawn as a small mesh each, shaded like a mesh
  bool shared = false;        // meshes: several renderers have it (their opaque draws may go instanced)
  bool operator==(const DrawLook&) const = default;
};

class RenderList {
 public:
  // Clears the list and collects the current frame of world.
  void Collect(World& world);

  const std::vector<RenderCamera>& cameras() const { return cameras_; }
  const std::vector<MeshDraw>& meshes() const { return meshes_; }
  const std::vector<TextDraw>& texts() const { return texts_; }
  const std::vector<ParticleDraw>& particles() const { return particles_; }
  const std::vector<LightItem>& lights() const { return lights_; }
  // The light that shades the scene (first directional, else first light), or null.
  const LightItem* mainLight() const;
  const RenderSettings& settings() const { return settings_; }

  // What camera sees, in drawing order: by queue; opaque queues front to back, transparent
  // ones back to front. Items on layers outside its culling mask are left out, and so are
  // meshes whose bounds lie outside its view volume.
  void DrawOrder(const RenderCamera& camera, std::vector<DrawRef>& out) const;

  // Every look the renderers of world may draw with, once each: active or not, in the loaded
  // scenes and in the loaded templates (what the game may make copies of later).
  static void CollectLooks(World& world, std::vector<DrawLook>& out);

  // The six planes (a, b, c, d with ax + by + cz + d >= 0 inside) of a clip matrix's view volume.
  static void ViewPlanes(const Mat4& clip, Vec4 planes[6]);
  // Whether box (world space) lies wholly outside the volume of planes.
  static bool BoxOutside(const Vec4 planes[6], const Bounds& box);

 private:
  std::vector<RenderCamera> cameras_;
  std::vector<MeshDraw> meshes_;
  std::vector<TextDraw> texts_;
  std::vector<ParticleDraw> particles_;
  std::vector<LightItem> lights_;
  RenderSettings settings_;
};

}  // namespace engine
