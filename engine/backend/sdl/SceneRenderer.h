// SceneRenderer: draws the 3D part of a frame from a RenderList — for every camera in order of
// depth: its clear (gradient sky, solid colour, depth only or nothing), then what it sees in
// drawing order: meshes (one draw per sub-mesh with its material: colour, texture, lit with the
// main directional light, hemisphere ambient and rim, or unlit), 3D text from the shared glyph
// atlas, and particles as camera-facing quads or small meshes; fog from the render settings.
// Owns its shaders and stream buffers; borrows the mesh and texture caches and the fonts from
// GlRenderer. Needs a current GL context for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "engine/backend/sdl/GlShader.h"
#include "engine/backend/sdl/GlStreamBuffer.h"
#include "engine/render/RenderList.h"

namespace engine {
class Material;
}

namespace engine::gl {

class GlMeshCache;
class GlTextureCache;
class GlAtlasTexture;
class FontLibrary;

struct SceneStats {
  int cameras = 0;
  int drawCalls = 0;
  int meshDraws = 0;
  int texts = 0;
  int particles = 0;
};

class SceneRenderer {
 public:
  SceneRenderer(GlMeshCache& meshes, GlTextureCache& textures, GlAtlasTexture& atlasTexture, FontLibrary& fonts);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Compiles the shaders; false (logged) when one does not build.
  bool Init();
  // Draws every camera of list into the bound framebuffer (width x height pixels). With no
  // camera the frame is cleared to the sky's horizon colour.
  void Draw(const RenderList& list, int width, int height, uint64_t frame);
  const SceneStats& stats() const { return stats_; }

 private:
  struct MeshUniforms {
    GLint model, normalMatrix, viewProj, cameraPos, cameraForward, uvTransform, color, lit, rim, rimColor, emission,
        lightDir, lightColor, ambientSky, ambientGround, fogMode, fogParams, fogColor, texture;
  };
  // The mesh shader in one variant (with or without the texture fetch) and its uniforms.
  struct MeshProgram {
    GlShader shader;
    MeshUniforms u{};
  };
  struct FogState {
    int mode = 0;
    Vec3 params{0.0f};
    Color color;
  };

  void BeginCamera(const RenderCamera& cam, const RenderList& list);
  void DrawSky(const RenderCamera& cam, const RenderSettings& settings);
  bool BuildMeshProgram(MeshProgram& p, const char* name, const char* defines);
  void UseMeshProgram(MeshProgram& p);
  void ApplyMaterial(const Material& m, const Color* colorOverride);
  void DrawMesh(const MeshDraw& d);
  void DrawMeshAt(const Mesh& mesh, uint32_t subMesh, const Mat4& model);
  void DrawText(const TextDraw& d);
  void DrawParticles(const ParticleDraw& d);
  void SetBlend(bool transparent);
  void SetCull(bool doubleSided, bool mirrored);
  void SetFog(GlShader& s, bool on);

  GlMeshCache& meshes_;
  GlTextureCache& textures_;
  GlAtlasTexture& atlasTexture_;
  FontLibrary& fonts_;

  MeshProgram plain_;
  MeshProgram textured_;
  GlShader sky_;
  GlShader particle_;
  GlShader text_;
  GlStreamBuffer particleStream_;
  GlStreamBuffer textStream_;
  GLuint emptyVao_ = 0;

  // Per camera.
  Mat4 viewProj_{1.0f};
  Vec3 cameraPos_{0.0f};
  Vec3 cameraForward_{0.0f, 0.0f, 1.0f};
  Vec3 cameraRight_{1.0f, 0.0f, 0.0f};
  Vec3 cameraUp_{0.0f, 1.0f, 0.0f};
  FogState fog_;
  uint64_t frame_ = 0;

  // Current GL state, to skip redundant changes.
  const Material* boundMaterial_ = nullptr;
  int blend_ = -1;
  int cull_ = -1;
  int front_ = -1;
  MeshProgram* bound_ = nullptr;  // the mesh program in use, or null when another program is

  std::vector<DrawRef> order_;
  std::vector<float> scratch_;
  SceneStats stats_;
};

}  // namespace engine::gl
