#include "engine/backend/sdl/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/backend/sdl/FontLibrary.h"
#include "engine/backend/sdl/GlAtlasTexture.h"
#include "engine/backend/sdl/GlMeshCache.h"
#include "engine/backend/sdl/GlTextureCache.h"
#include "engine/backend/sdl/SceneShaders.h"
#include "engine/backend/sdl/TextLayout.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/StripLod.h"
#include "engine/render/TextMesh.h"
#include "engine/render/Texture2D.h"

namespace engine::gl {

namespace {

Vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }

// Queues from here on draw after the sky (see-through things).
constexpr int SKY_QUEUE = 2500;

// Whether m only turns and scales evenly (orthogonal columns of one length), so directions keep
// their angles under it.
bool IsSimilarity(const glm::mat3& m) {
  const float a = glm::dot(m[0], m[0]), b = glm::dot(m[1], m[1]), c = glm::dot(m[2], m[2]);
  const float tol = 1e-3f * std::max({a, b, c});
  return std::abs(a - b) <= tol && std::abs(a - c) <= tol && std::abs(glm::dot(m[0], m[1])) <= tol &&
         std::abs(glm::dot(m[0], m[2])) <= tol && std::abs(glm::dot(m[1], m[2])) <= tol;
}

// The light used when a scene has none: soft, from above and behind the viewer's right shoulder.
constexpr Vec3 DEFAULT_LIGHT_DIR{-0.35f, -0.8f, 0.5f};

}  // namespace

SceneRenderer::SceneRenderer(GlMeshCache& meshes, GlTextureCache& textures, GlAtlasTexture& atlasTexture,
                             FontLibrary& fonts)
    : meshes_(meshes), textures_(textures), atlasTexture_(atlasTexture), fonts_(fonts) {}

SceneRenderer::~SceneRenderer() {
  if (emptyVao_) glDeleteVertexArrays(1, &emptyVao_);
}

bool SceneRenderer::BuildMeshProgram(MeshProgram& p, int variant) {
  std::string defines, name = "mesh";
  if (variant & VARIANT_TEXTURED) defines += "#define TEXTURED 1\n", name += " textured";
  if (variant & VARIANT_INSTANCED) defines += "#define INSTANCED 1\n", name += " instanced";
  if (variant & VARIANT_COLORED) defines += "#define COLORED 1\n", name += " coloured";
  if (variant & VARIANT_LIT) defines += "#define LIT 1\n", name += " lit";
  const int fogMode = (variant >> VARIANT_FOG_SHIFT) & 3;
  defines += "#define FOG_MODE " + std::to_string(fogMode) + "\n";
  if (fogMode != 0) name += " fog " + std::to_string(fogMode);
  if (variant & VARIANT_SKY_FOG) defines += "#define SKY_FOG 1\n", name += " sky";
  GlShader& m = p.shader;
  bool ok = m.Build(name, shaders::MESH_VERTEX, shaders::MESH_FRAGMENT, defines.c_str());
  p.u = {m.Location("uModel"),      m.Location("uNormalMatrix"),  m.Location("uViewProj"),
         m.Location("uCameraPos"),  m.Location("uCameraForward"), m.Location("uUvTransform"),
         m.Location("uColor"),      m.Location("uRim"),           m.Location("uRimColor"),
         m.Location("uEmission"),   m.Location("uLightDir"),      m.Location("uLightColor"),
         m.Location("uAmbientSky"), m.Location("uAmbientGround"), m.Location("uFogParams"),
         m.Location("uFogColor"),   m.Location("uTexture"),       m.Location("uSkyTop"),
         m.Location("uSkyHorizon"), m.Location("uSkyGround"),     m.Location("uTwoSided")};
  return ok;
}

SceneRenderer::MeshProgram& SceneRenderer::MeshVariant(int variant) {
  std::unique_ptr<MeshProgram>& p = variants_[variant];
  if (!p) {
    p = std::make_unique<MeshProgram>();
    BuildMeshProgram(*p, variant);
    ++stats_.programsBuilt;
  }
  return *p;
}

bool SceneRenderer::Init() {
  // The most used variant is built now, so that a shader that does not compile shows at start.
  variants_[VARIANT_LIT] = std::make_unique<MeshProgram>();
  bool ok = BuildMeshProgram(*variants_[VARIANT_LIT], VARIANT_LIT);
  ok = sky_.Build("sky", shaders::SKY_VERTEX, shaders::SKY_FRAGMENT) && ok;
  // The quads' programs with the linear fog the game's scenes use are built now, for the same reason.
  for (QuadKind kind : {QUAD_PARTICLES, QUAD_TEXT}) {
    quadPrograms_[kind][1] = std::make_unique<GlShader>();
    ok = BuildQuadProgram(*quadPrograms_[kind][1], kind, 1) && ok;
  }
  particleStream_.Init({{ATTR_POSITION, 3}, {ATTR_UV, 2}, {ATTR_COLOR, 4}});
  textStream_.Init({{ATTR_POSITION, 3}, {ATTR_UV, 2}});
  glGenVertexArrays(1, &emptyVao_);
  return ok;
}

void SceneRenderer::SetBlend(bool transparent) {
  int want = transparent ? 1 : 0;
  if (blend_ == want) return;
  blend_ = want;
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
  } else {
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
  }
}

void SceneRenderer::SetCull(bool doubleSided, bool mirrored) {
  int want = doubleSided ? 0 : 1;
  if (cull_ != want) {
    cull_ = want;
    if (doubleSided)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
  }
  // Meshes wind clockwise seen from the front; a mirroring transform turns that around.
  int front = mirrored ? 1 : 0;
  if (front_ != front) {
    front_ = front;
    glFrontFace(mirrored ? GL_CCW : GL_CW);
  }
}

bool SceneRenderer::BuildQuadProgram(GlShader& s, QuadKind kind, int variant) {
  const int fogMode = variant & 3;
  std::string defines = "#define FOG_MODE " + std::to_string(fogMode) + "\n",
              name = kind == QUAD_PARTICLES ? "particles" : "text3d";
  if (fogMode != 0) name += " fog " + std::to_string(fogMode);
  if (variant & QUAD_SKY_FOG) defines += "#define SKY_FOG 1\n", name += " sky";
  if (kind == QUAD_PARTICLES) defines += "#define VERTEX_COLOR 1\n";
  return s.Build(name, shaders::WORLD_QUAD_VERTEX,
                 kind == QUAD_PARTICLES ? shaders::PARTICLE_FRAGMENT : shaders::TEXT_FRAGMENT, defines.c_str());
}

GlShader& SceneRenderer::UseQuadProgram(QuadKind kind, bool fogOn) {
  const int fogMode = fogOn ? fog_.mode : 0;
  const int variant = fogMode | (fogMode != 0 && skyFog_ ? QUAD_SKY_FOG : 0);
  std::unique_ptr<GlShader>& p = quadPrograms_[kind][variant];
  if (!p) {
    p = std::make_unique<GlShader>();
    BuildQuadProgram(*p, kind, variant);
    ++stats_.programsBuilt;
  }
  p->Use();
  bound_ = nullptr;
  if (fogMode != 0) {
    p->Set("uFogParams", fog_.params);
    if (variant & QUAD_SKY_FOG)
      SetSky(*p);
    else
      p->Set("uFogColor", Rgb(fog_.color));
  }
  return *p;
}

void SceneRenderer::SetSky(GlShader& s) {
  s.Set("uSkyTop", Rgb(skyTop_));
  s.Set("uSkyHorizon", Rgb(skyHorizon_));
  s.Set("uSkyGround", Rgb(skyGround_));
}

void SceneRenderer::Draw(const RenderList& list, int width, int height, uint64_t frame, int shownBottom, int shownTop) {
  frame_ = frame;
  viewportHeight_ = height;
  viewportWidth_ = width;
  shownBottom_ = std::clamp(shownBottom, 0, height);
  shownTop_ = shownTop < 0 ? height : std::clamp(shownTop, shownBottom_, height);
  stats_ = {};
  unflushedTriangles_ = 0;
  glViewport(0, 0, width, height);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  blend_ = cull_ = front_ = -1;
  SetBlend(false);
  SetCull(false, false);

  const RenderSettings& rs = list.settings();
  fog_.mode = 0;
  if (rs.fog) {
    fog_.mode = rs.fogMode == FogMode::Linear ? 1 : rs.fogMode == FogMode::Exponential ? 2 : 3;
    fog_.params = {rs.fogStartDistance, rs.fogEndDistance, rs.fogDensity};
    fog_.color = rs.fogColor;
  }

  if (list.cameras().empty()) {
    const Color& c = rs.skyHorizonColor;
    glClearColor(c.r, c.g, c.b, 1.0f);
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }

  for (const RenderCamera& cam : list.cameras()) {
    ++stats_.cameras;
    BeginCamera(cam, list);
    WarmCamera();
    list.DrawOrder(cam, order_);
    PlanDraws(list);
    // The sky goes after the opaque queues, behind everything already drawn, so only the pixels
    // the scene leaves open are shaded; see-through things then blend over it.
    bool skyPending = cam.camera->clearFlags == CameraClearFlags::Skybox;
    for (const Planned& p : plan_) {
      const DrawRef& ref = *p.ref;
      if (skyPending && ref.queue >= SKY_QUEUE) {
        DrawSky();
        skyPending = false;
      }
      switch (ref.kind) {
        case DrawKind::Mesh:
          if (p.culled) break;
          if (p.group < 0) {
            DrawMesh(list.meshes()[ref.index], *p.mesh, p.mirrored, p.fogReached);
          } else if (p.lead) {
            DrawInstanced(groups_[static_cast<size_t>(p.group)], *p.mesh, p.mirrored, p.fogReached);
          }
          break;
        case DrawKind::Text:
          DrawText(list.texts()[ref.index]);
          break;
        case DrawKind::Particles:
          DrawParticles(list.particles()[ref.index]);
          break;
      }
    }
    if (skyPending) DrawSky();
  }
  SetBlend(false);
  SetCull(true, false);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  // The scene's last part is shaded while the interface is being submitted.
  if (unflushedTriangles_ > 0) {
    glFlush();
    ++stats_.flushes;
  }
}

void SceneRenderer::Submitted(int triangles) {
  stats_.triangles += triangles;
  unflushedTriangles_ += triangles;
  if (unflushedTriangles_ < (stats_.flushes == 0 ? FIRST_FLUSH_TRIANGLES : FLUSH_TRIANGLES)) return;
  glFlush();
  ++stats_.flushes;
  unflushedTriangles_ = 0;
}

void SceneRenderer::BeginCamera(const RenderCamera& cam, const RenderList& list) {
  viewProj_ = cam.projection * cam.view;
  RenderList::ViewPlanes(viewProj_, viewPlanes_);
  cameraPos_ = cam.position;
  cameraForward_ = Normalize(cam.forward);
  // The view matrix's rows are the camera's axes in world space (its z row negated).
  cameraRight_ = Vec3(cam.view[0][0], cam.view[1][0], cam.view[2][0]);
  cameraUp_ = Vec3(cam.view[0][1], cam.view[1][1], cam.view[2][1]);
  pixelsPerUnit_ = static_cast<float>(viewportHeight_) * 0.5f * cam.projection[1][1];

  // The sky behind this camera. With fog on, the horizon takes the fog's colour so that far
  // geometry melts into the sky.
  const RenderSettings& settings = list.settings();
  skyHorizon_ = settings.fog ? settings.fogColor : settings.skyHorizonColor;
  skyTop_ = settings.fog ? Lerp(settings.skyTopColor, settings.fogColor, 0.35f) : settings.skyTopColor;
  skyGround_ = Lerp(skyHorizon_, Color(0.35f, 0.38f, 0.42f), 0.35f);
  skyFog_ = settings.fog && cam.camera->clearFlags == CameraClearFlags::Skybox;
  // What the fog hides completely looks like what lies behind it: the sky it takes the colour
  // of, or a plain background of the fog's own colour (the game's cameras clear to it).
  const Color& back = cam.camera->backgroundColor;
  const Color& fogColor = settings.fogColor;
  constexpr float SAME = 0.5f / 255.0f;
  fogHidesAll_ = skyFog_ || (settings.fog && cam.camera->clearFlags == CameraClearFlags::SolidColor &&
                             std::abs(back.r - fogColor.r) <= SAME && std::abs(back.g - fogColor.g) <= SAME &&
                             std::abs(back.b - fogColor.b) <= SAME);
  fullFogDepth_ = FogDepthKeeping(FULL_FOG_KEEPS);
  clearDepth_ = fog_.mode == 0 ? 1e30f : fog_.mode == 1 ? settings.fogStartDistance : 0.0f;

  glDepthMask(GL_TRUE);
  blend_ = -1;
  // The whole frame is cleared (a software rasteriser clears whole tiles fastest); the drawing
  // keeps to the rows that show.
  glDisable(GL_SCISSOR_TEST);
  switch (cam.camera->clearFlags) {
    case CameraClearFlags::Skybox:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::SolidColor: {
      const Color& c = cam.camera->backgroundColor;
      glClearColor(c.r, c.g, c.b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    }
    case CameraClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case CameraClearFlags::Nothing:
      break;
  }
  if (shownBottom_ > 0 || shownTop_ < viewportHeight_) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, shownBottom_, viewportWidth_, shownTop_ - shownBottom_);
  }

  // Camera-wide mesh uniforms: each variant takes them when it is first bound for this camera.
  const LightItem* light = list.mainLight();
  lightDir_ = light ? Normalize(light->direction) : Normalize(DEFAULT_LIGHT_DIR);
  lightColor_ = light ? Rgb(light->color) * light->intensity : Vec3(0.85f);
  const Vec3 amb = Rgb(settings.ambientLight);
  ambientSky_ = amb * 1.1f + Rgb(settings.skyTopColor) * 0.08f;
  ambientGround_ = amb * 0.72f;
  ++cameraStamp_;
  bound_ = nullptr;
  boundMaterial_ = nullptr;
}

void SceneRenderer::DrawSky() {
  // At the far plane, behind what is drawn: depth test on, no depth writes.
  SetBlend(false);
  glDepthMask(GL_FALSE);
  SetCull(true, false);  // no culling: the grid's cells wind either way
  sky_.Use();
  sky_.Set("uInvViewProj", glm::inverse(viewProj_));
  sky_.Set("uCameraPos", cameraPos_);
  glUniform2i(sky_.Location("uGrid"), SKY_COLUMNS, SKY_ROWS);
  SetSky(sky_);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, SKY_COLUMNS * SKY_ROWS * 6);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
  bound_ = nullptr;
}

void SceneRenderer::UseMeshProgram(MeshProgram& p) {
  if (bound_ == &p) return;
  p.shader.Use();
  bound_ = &p;
  boundMaterial_ = nullptr;
  if (p.camera == cameraStamp_) return;
  p.camera = cameraStamp_;
  const MeshUniforms& u = p.u;
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &viewProj_[0][0]);
  glUniform3f(u.cameraPos, cameraPos_.x, cameraPos_.y, cameraPos_.z);
  glUniform3f(u.cameraForward, cameraForward_.x, cameraForward_.y, cameraForward_.z);
  glUniform3f(u.lightDir, lightDir_.x, lightDir_.y, lightDir_.z);
  glUniform3f(u.lightColor, lightColor_.x, lightColor_.y, lightColor_.z);
  glUniform3f(u.ambientSky, ambientSky_.x, ambientSky_.y, ambientSky_.z);
  glUniform3f(u.ambientGround, ambientGround_.x, ambientGround_.y, ambientGround_.z);
  glUniform3f(u.fogParams, fog_.params.x, fog_.params.y, fog_.params.z);
  glUniform3f(u.fogColor, fog_.color.r, fog_.color.g, fog_.color.b);
  glUniform1i(u.texture, 0);
  glUniform3f(u.skyTop, skyTop_.r, skyTop_.g, skyTop_.b);
  glUniform3f(u.skyHorizon, skyHorizon_.r, skyHorizon_.g, skyHorizon_.b);
  glUniform3f(u.skyGround, skyGround_.r, skyGround_.g, skyGround_.b);
}

int SceneRenderer::VariantFor(const Material& m, bool colored, bool instanced, bool fogReached) const {
  const int fogMode = m.fog && fogReached ? fog_.mode : 0;
  return (m.mainTexture.Get() ? VARIANT_TEXTURED : 0) | (instanced ? VARIANT_INSTANCED : 0) |
         (colored ? VARIANT_COLORED : 0) | (m.lit ? VARIANT_LIT : 0) | (fogMode << VARIANT_FOG_SHIFT) |
         (fogMode != 0 && skyFog_ ? VARIANT_SKY_FOG : 0);
}

uint64_t SceneRenderer::MeshWay(const Material& m, bool colored, bool instanced, bool fogReached) {
  const Texture2D* tex = m.mainTexture.Get();
  // The driver's code depends on the program, the blending and the texture's sampling.
  const GLuint texture = tex ? textures_.Get(*tex, frame_) : 0;
  return static_cast<uint64_t>(VariantFor(m, colored, instanced, fogReached)) | (m.isTransparent() ? 1u << 7 : 0u) |
         static_cast<uint64_t>(texture) << 8;
}

bool SceneRenderer::TakesFogFree(const Material& m, bool colored, bool instanced) {
  const uint64_t free = MeshWay(m, colored, instanced, false);
  if (drawnWays_.contains(free)) return true;
  // Not drawn yet: the fogged way, which the warm draws built, unless it was not built either.
  if (!warming_ && drawnWays_.contains(MeshWay(m, colored, instanced, true))) return false;
  drawnWays_.insert(free);
  return true;
}

void SceneRenderer::WarmCamera() {
  const int fog = fog_.mode | (skyFog_ ? 4 : 0);
  warming_ = false;
  if (looks_.empty() || fog == lookFog_) return;
  lookFog_ = fog;
  warming_ = true;
  for (const DrawLook& look : looks_) {
    const Material& m = look.material ? *look.material : Material::Default();
    const bool fogs = m.fog && fog_.mode != 0;
    switch (look.kind) {
      case DrawKind::Mesh:
        // With the fog, which also draws what lies nearer than its start (see TakesFogFree);
        // opaque draws of one mesh and material go out instanced.
        WarmMesh(m, look.colored, false, fogs);
        if (!m.isTransparent() && look.shared) WarmMesh(m, look.colored, true, fogs);
        break;
      case DrawKind::Particles:
        if (look.particleMesh)
          WarmMesh(m, false, false, true);
        else
          WarmQuads(QUAD_PARTICLES, look.material);
        break;
      case DrawKind::Text:
        WarmQuads(QUAD_TEXT, look.material);
        break;
    }
  }
  glActiveTexture(GL_TEXTURE0);
  bound_ = nullptr;
  boundMaterial_ = nullptr;
}

void SceneRenderer::WarmMesh(const Material& m, bool colored, bool instanced, bool fogReached) {
  const int variant = VariantFor(m, colored, instanced, fogReached);
  const Texture2D* tex = m.mainTexture.Get();
  if (!drawnWays_.insert(MeshWay(m, colored, instanced, fogReached)).second) return;
  UseMeshProgram(MeshVariant(variant));
  if (tex) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Get(*tex, frame_));
  }
  // As the real draws set it: the driver's code follows the culling too.
  SetBlend(m.isTransparent());
  SetCull(m.doubleSided, false);
  const GpuMesh& point = meshes_.Placeholder();
  glBindVertexArray(point.vao);
  if (instanced) {
    static const std::vector<float> ZERO_INSTANCE(INSTANCE_FLOATS, 0.0f);
    meshes_.UploadInstances(ZERO_INSTANCE);
    glDrawElementsInstanced(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr, 1);
  } else {
    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
  }
  ++stats_.warmed;
}

void SceneRenderer::WarmQuads(QuadKind kind, const Material* m) {
  const bool fogOn = !m || m->fog;
  const int fogMode = fogOn ? fog_.mode : 0;
  const Texture2D* tex = m ? m->mainTexture.Get() : nullptr;
  // Particles sample their texture or the white one; text samples the glyph atlas.
  const GLuint texture = kind == QUAD_TEXT ? atlasTexture_.Sync(fonts_.atlas())
                         : tex             ? textures_.Get(*tex, frame_)
                                           : textures_.White();
  const uint64_t key = 1ull << 63 | static_cast<uint64_t>(kind) << 60 |
                       static_cast<uint64_t>(fogMode | (fogMode != 0 && skyFog_ ? QUAD_SKY_FOG : 0)) |
                       static_cast<uint64_t>(texture) << 8;
  if (!drawnWays_.insert(key).second) return;
  GlShader& program = UseQuadProgram(kind, fogOn);
  // The sampler each kind reads (the driver's code follows the texture it samples).
  program.Set(kind == QUAD_TEXT ? "uAtlas" : "uTexture", kind == QUAD_TEXT ? 1 : 0);
  glActiveTexture(kind == QUAD_TEXT ? GL_TEXTURE1 : GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glActiveTexture(GL_TEXTURE0);
  blend_ = -1;
  SetBlend(true);
  SetCull(true, false);
  GlStreamBuffer& stream = kind == QUAD_TEXT ? textStream_ : particleStream_;
  // Three vertices at one point: a triangle that covers no pixel.
  scratch_.assign(3 * static_cast<size_t>(stream.floatsPerVertex()), 0.0f);
  stream.Upload(scratch_);
  stream.Draw(0, 3);
  ++stats_.warmed;
}

void SceneRenderer::ApplyMaterial(const Material& m, const Color* colorOverride, const Mesh& mesh, bool instanced,
                                  bool fogReached) {
  const Texture2D* tex = m.mainTexture.Get();
  const bool colored = !mesh.colors.empty();
  if (!fogReached && m.fog && fog_.mode != 0) fogReached = !TakesFogFree(m, colored, instanced);
  UseMeshProgram(MeshVariant(VariantFor(m, colored, instanced, fogReached)));
  if (boundMaterial_ == &m && !colorOverride) return;
  boundMaterial_ = colorOverride ? nullptr : &m;
  const MeshUniforms& u = bound_->u;
  const Color c = colorOverride ? *colorOverride : m.color;
  glUniform4f(u.color, c.r, c.g, c.b, c.a);
  glUniform1f(u.rim, m.rim);
  glUniform1f(u.twoSided, m.doubleSided ? 1.0f : 0.0f);
  glUniform3f(u.rimColor, m.rimColor.r, m.rimColor.g, m.rimColor.b);
  glUniform3f(u.emission, m.emission.r, m.emission.g, m.emission.b);
  if (tex) {
    glUniform4f(u.uvTransform, m.mainTextureScale.x, m.mainTextureScale.y, m.mainTextureOffset.x,
                m.mainTextureOffset.y);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Get(*tex, frame_));
  }
  SetBlend(m.isTransparent());
}

void SceneRenderer::DrawMeshAt(const Mesh& mesh, uint32_t subMesh, const Mat4& model, bool fogged, bool culled,
                               const Material* fogByChunk) {
  const GpuMesh& gpu = meshes_.Get(mesh, frame_);
  if (subMesh >= gpu.subMeshes.size() || gpu.subMeshes[subMesh].count == 0) return;
  const Mat4 normalMatrix = glm::transpose(glm::inverse(model));
  const MeshProgram* placed = nullptr;  // the program that holds this model matrix
  auto place = [&] {
    if (placed == bound_) return;
    placed = bound_;
    glUniformMatrix4fv(bound_->u.model, 1, GL_FALSE, &model[0][0]);
    glUniformMatrix4fv(bound_->u.normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
  };
  place();
  const GpuMesh::Range& r = gpu.subMeshes[subMesh];
  glBindVertexArray(gpu.vao);
  if (r.chunks.empty()) {
    DrawRange(r.offset, r.count);
    return;
  }
  // Consecutive chunks in view go out as one draw; a hidden chunk, or one whose triangles do not
  // follow on (a strip's chunk at another level), ends the run. Normal cones carry over to world
  // space under rotation and uniform scale only.
  const Vec3 f = glm::abs(cameraForward_);
  const glm::mat3 turn(model);
  const bool cones = culled && IsSimilarity(turn);
  StripLod::View stripView;
  if (!gpu.strip.empty()) {
    stripView.clipFromLocal = viewProj_ * model;
    stripView.halfWidth = 0.5f * static_cast<float>(viewportWidth_);
    stripView.halfHeight = 0.5f * static_cast<float>(viewportHeight_);
    stripView.pixelsPerUnit =
        pixelsPerUnit_ * std::max({glm::length(turn[0]), glm::length(turn[1]), glm::length(turn[2])});
    stripView.maxErrorPixels = LOD_OUTLINE_PIXELS;
    stripView.maxStepPixels = LOD_SEGMENT_PIXELS;
    if (stripLevels_.gpu != &gpu || stripLevels_.camera != cameraStamp_ || stripLevels_.model != model) {
      stripLevels_.gpu = &gpu;
      stripLevels_.camera = cameraStamp_;
      stripLevels_.model = model;
      stripLevels_.levels.assign(gpu.strip.chunks().size(), -1);
    }
  }
  GLsizei runFirst = -1, runEnd = 0;
  bool runFog = false;
  auto endRun = [&] {
    if (runFirst < 0) return;
    if (fogByChunk) {
      // The run's chunks all lie nearer than the fog's start, or not: the program to match.
      ApplyMaterial(*fogByChunk, nullptr, mesh, false, runFog);
      place();
    }
    DrawRange(r.offset + static_cast<size_t>(runFirst) * sizeof(uint32_t), runEnd - runFirst);
    runFirst = -1;
  };
  for (const GpuMesh::Chunk& c : r.chunks) {
    const Bounds b = TransformBounds(c.bounds, model);
    const float nearest = Dot(b.center - cameraPos_, cameraForward_) - Dot(f, b.extents);
    bool away = false;
    if (cones && c.coneSin <= 1.0f) {
      // Every triangle faces away when, for every point p of the chunk's box, the angle between
      // the axis and p - eye is at most 90 degrees less the cone's widest angle:
      // dot(axis, p - eye) >= sin(widest) |p - eye|. Checked with the smallest left side over
      // the box and the largest right side (exact for a flat chunk seen from one side).
      const Vec3 axis = Normalize(turn * c.coneAxis);
      const Vec3 toChunk = b.center - cameraPos_;
      const float least = Dot(axis, toChunk) - Dot(glm::abs(axis), b.extents);
      away = least > 0 && least >= c.coneSin * (glm::length(toChunk) + glm::length(b.extents));
    }
    if (away || RenderList::BoxOutside(viewPlanes_, b) || (fogged && FullyFogged(nearest))) {
      ++stats_.chunksCulled;
      endRun();
      continue;
    }
    GLsizei first = c.first, count = c.count;
    if (c.strip >= 0) {
      // The level comes from the chunk's sections, which every sub-mesh of the strip shares, so
      // the top and the sides of a chunk agree and meet at the same edges; it is chosen once for
      // them all.
      int8_t& level = stripLevels_.levels[static_cast<size_t>(c.strip)];
      if (level < 0) {
        const StripLod::Chunk& sc = gpu.strip.chunks()[static_cast<size_t>(c.strip)];
        const Bounds sb = TransformBounds(sc.bounds, model);
        level = static_cast<int8_t>(
            gpu.strip.Level(sc, Dot(sb.center - cameraPos_, cameraForward_) - Dot(f, sb.extents), stripView));
      }
      if (level > 0) {
        first = c.coarserFirst[static_cast<size_t>(level - 1)];
        count = c.coarserCount[static_cast<size_t>(level - 1)];
        ++stats_.chunksCoarser;
      }
    }
    const bool chunkFog = nearest + 2.0f * Dot(f, b.extents) > clearDepth_;
    if (runFirst >= 0 && (first != runEnd || (fogByChunk && chunkFog != runFog))) endRun();
    if (runFirst < 0) runFirst = first, runFog = chunkFog;
    runEnd = first + count;
  }
  endRun();
}

void SceneRenderer::DrawRange(size_t offsetBytes, GLsizei count) {
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(offsetBytes));
  ++stats_.drawCalls;
  Submitted(count / 3);
}

int SceneRenderer::DetailForPixels(float pixelsAcross, int authored) {
  const float radius = 0.5f * pixelsAcross;
  if (!(radius > LOD_OUTLINE_PIXELS)) return 0;
  // Sides needed so that radius * (1 - cos(pi / sides)) <= LOD_OUTLINE_PIXELS; detail d has
  // 8 + 8 d sides around.
  const float sides = 3.14159265f / std::acos(1.0f - LOD_OUTLINE_PIXELS / radius);
  const int wanted = static_cast<int>(std::ceil((sides - 8.0f) / 8.0f - 1e-4f));
  return std::clamp(wanted, 0, std::max(0, authored));
}

int SceneRenderer::FacetDetailForPixels(float pixelsAcross, int authored) {
  const float segments = 3.14159265f * pixelsAcross / LOD_SEGMENT_PIXELS;
  const int wanted = static_cast<int>(std::ceil((segments - 8.0f) / 8.0f));
  return std::clamp(wanted, 0, std::max(0, authored));
}

float SceneRenderer::FogKeeps(float depth) const {
  float keeps = 1.0f;
  if (fog_.mode == 1) {
    keeps = (fog_.params.y - depth) / std::max(fog_.params.y - fog_.params.x, 0.0001f);
  } else if (fog_.mode == 2) {
    keeps = std::exp(-fog_.params.z * depth);
  } else if (fog_.mode == 3) {
    const float e = fog_.params.z * depth;
    keeps = std::exp(-e * e);
  }
  return std::clamp(keeps, 0.0f, 1.0f);
}

float SceneRenderer::FogDepthKeeping(float share) const {
  // FogKeeps solved for the depth.
  switch (fog_.mode) {
    case 1:
      return fog_.params.y - share * std::max(fog_.params.y - fog_.params.x, 0.0001f);
    case 2:
      return fog_.params.z > 0 ? -std::log(share) / fog_.params.z : 1e30f;
    case 3:
      return fog_.params.z > 0 ? std::sqrt(-std::log(share)) / fog_.params.z : 1e30f;
    default:
      return 1e30f;
  }
}

const Mesh& SceneRenderer::LodMesh(const MeshDraw& d, float depth, float keeps) {
  LodSet& set = lods_[d.mesh->Id()];
  if (!set.primitive && !set.byDetail[0]) {
    // First sight of this mesh: is it the cached mesh of the primitive on the object?
    const Primitive* p = d.renderer->gameObject().GetComponent<Primitive>();
    if (p && &Primitive::CachedMesh(*p) == d.mesh) {
      set.primitive = true;
      set.def = *p;
    }
    set.byDetail[0] = set.primitive ? nullptr : d.mesh;  // marks a plain mesh as seen
  }
  if (!set.primitive) return *d.mesh;
  // Pixels of a world unit at that depth, weighed by how much of the difference the fog lets show.
  const float perUnit = pixelsPerUnit_ / std::max(depth, 0.1f) * keeps;
  const Mesh* chosen = d.mesh;
  int detail = set.def.detail;
  switch (set.def.shape) {
    case PrimitiveShape::Cube:
    case PrimitiveShape::Quad:
    case PrimitiveShape::Plane:
      // A plane keeps its inner cuts: the light and the fog's colour are worked out at them.
      return *d.mesh;
    case PrimitiveShape::RoundedBox: {
      const Mat4& m = d.localToWorld;
      const float scale = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
      const float cornerPixels = set.def.cornerRadius * scale * perUnit;
      if (cornerPixels < 1.5f) {
        // Corners rounder than a pixel or two cannot be seen: a plain box of the same size.
        if (!set.cube) {
          PrimitiveDef cube;
          cube.shape = PrimitiveShape::Cube;
          cube.size = set.def.size;
          cube.flatShading = set.def.flatShading;
          set.cube = &Primitive::CachedMesh(cube);
        }
        chosen = set.cube;
        detail = -1;
      } else {
        // About one step of the quarter-round per LOD_SEGMENT_PIXELS of its arc.
        detail =
            std::clamp(static_cast<int>(std::ceil(1.5708f * cornerPixels / LOD_SEGMENT_PIXELS)) - 1, 0, set.def.detail);
      }
      break;
    }
    default: {
      const Mat4& m = d.localToWorld;
      const Vec3 e = d.mesh->bounds.extents;
      if (set.def.flatShading) {
        // Facets of a flat-shaded shape show across its whole face: sized by the diagonal of its
        // own box scaled as the object is (the box around its world bounds grows as it turns).
        const Vec3 scaled(e.x * glm::length(Vec3(m[0])), e.y * glm::length(Vec3(m[1])), e.z * glm::length(Vec3(m[2])));
        detail = FacetDetailForPixels(2.0f * glm::length(scaled) * perUnit, set.def.detail);
        break;
      }
      // The round shapes stand along local Y: their outline is the circle across X and Z, taken
      // from their own box scaled as the object is (a capsule's length or the box around its
      // world bounds would overstate it).
      const float across = 2.0f * std::max(e.x * glm::length(Vec3(m[0])), e.z * glm::length(Vec3(m[2])));
      detail = DetailForPixels(across * perUnit, set.def.detail);
      break;
    }
  }
  if (detail >= 0) {
    if (detail >= set.def.detail) return *d.mesh;
    const Mesh*& coarse = set.byDetail[detail];
    if (!coarse) {
      PrimitiveDef def = set.def;
      def.detail = detail;
      coarse = &Primitive::CachedMesh(def);
    }
    chosen = coarse;
  }
  return d.subMesh < chosen->subMeshes.size() ? *chosen : *d.mesh;
}

void SceneRenderer::PlanDraws(const RenderList& list) {
  plan_.clear();
  for (auto& g : groups_) g.clear();
  size_t usedGroups = 0;
  struct Key {
    const Mesh* mesh;
    uint32_t subMesh;
    const Material* material;
    bool mirrored;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      return std::hash<const void*>()(k.mesh) ^ (std::hash<const void*>()(k.material) * 31) ^ (k.subMesh * 131u) ^
             (k.mirrored ? 0x9e3779b9u : 0u);
    }
  };
  static thread_local std::unordered_map<Key, size_t, KeyHash> first;  // key -> index into plan_
  first.clear();
  const Vec3 f = glm::abs(cameraForward_);
  for (const DrawRef& ref : order_) {
    Planned p;
    p.ref = &ref;
    if (ref.kind == DrawKind::Mesh) {
      const MeshDraw& d = list.meshes()[ref.index];
      const Bounds& b = d.worldBounds;
      const float reach = f.x * b.extents.x + f.y * b.extents.y + f.z * b.extents.z;
      const float nearest = ref.depth - reach;
      if (d.material->fog && FullyFogged(nearest)) {
        p.culled = true;
        ++stats_.fogCulled;
      } else {
        p.fogReached = ref.depth + reach > clearDepth_;
        // In fog that fades into what lies behind (the background or the sky), an outline or a
        // facet stands out only by the share of colour the fog leaves.
        const float keeps = d.material->fog && fogHidesAll_ ? FogKeeps(std::max(nearest, 0.0f)) : 1.0f;
        p.mesh = &LodMesh(d, ref.depth, keeps);
        p.mirrored = glm::determinant(glm::mat3(d.localToWorld)) < 0;
        if (!d.material->isTransparent()) {
          // Opaque draws of the same mesh and material go out together; depth testing makes
          // their order irrelevant.
          auto [it, fresh] = first.try_emplace(Key{p.mesh, d.subMesh, d.material, p.mirrored}, plan_.size());
          if (!fresh) {
            Planned& lead = plan_[it->second];
            if (lead.group < 0) {
              if (usedGroups == groups_.size()) groups_.emplace_back();
              lead.group = static_cast<int>(usedGroups++);
              lead.lead = true;
              groups_[static_cast<size_t>(lead.group)].push_back(&list.meshes()[lead.ref->index]);
            }
            p.group = lead.group;
            lead.fogReached = lead.fogReached || p.fogReached;
            groups_[static_cast<size_t>(p.group)].push_back(&d);
          }
        }
      }
    }
    plan_.push_back(p);
  }
}

void SceneRenderer::DrawMesh(const MeshDraw& d, const Mesh& mesh, bool mirrored, bool fogReached) {
  ApplyMaterial(*d.material, nullptr, mesh, false, fogReached);
  SetCull(d.material->doubleSided, mirrored);
  // A long mesh that reaches into the fog draws its nearer runs of chunks without it.
  const bool byChunk = fogReached && d.material->fog && clearDepth_ > 0;
  DrawMeshAt(mesh, d.subMesh, d.localToWorld, d.material->fog, !d.material->doubleSided && !mirrored,
             byChunk ? d.material : nullptr);
  ++stats_.meshDraws;
}

void SceneRenderer::DrawInstanced(const std::vector<const MeshDraw*>& members, const Mesh& mesh, bool mirrored,
                                  bool fogReached) {
  const MeshDraw& first = *members.front();
  const GpuMesh& gpu = meshes_.Get(mesh, frame_);
  if (first.subMesh >= gpu.subMeshes.size() || gpu.subMeshes[first.subMesh].count == 0) return;
  instanceData_.clear();
  for (const MeshDraw* d : members) {
    const Mat4& m = d->localToWorld;
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
    instanceData_.insert(instanceData_.end(), &m[0][0], &m[0][0] + 16);
    instanceData_.insert(instanceData_.end(), &n[0][0], &n[0][0] + 9);
  }
  meshes_.UploadInstances(instanceData_);
  ApplyMaterial(*first.material, nullptr, mesh, true, fogReached);
  SetCull(first.material->doubleSided, mirrored);
  const GpuMesh::Range& r = gpu.subMeshes[first.subMesh];
  glBindVertexArray(gpu.vao);
  glDrawElementsInstanced(GL_TRIANGLES, r.count, GL_UNSIGNED_INT, reinterpret_cast<void*>(r.offset),
                          static_cast<GLsizei>(members.size()));
  ++stats_.drawCalls;
  ++stats_.instancedDraws;
  stats_.meshDraws += static_cast<int>(members.size());
  Submitted(r.count / 3 * static_cast<int>(members.size()));
}

void SceneRenderer::DrawText(const TextDraw& d) {
  const TextMesh& tm = *d.text;
  Font* font = fonts_.Get(tm.fontStyle == engine::FontStyle::Bold || tm.fontStyle == engine::FontStyle::BoldItalic);
  if (!font) return;
  const float lineHeight = tm.lineHeight();
  if (!(lineHeight > 0)) return;
  TextLayoutParams p;
  p.emSize = lineHeight / font->lineHeight();
  p.lineAdvance = lineHeight * tm.lineSpacing;
  p.alignment = tm.AlignmentFactor();
  static thread_local TextBlock block;
  LayoutText(*font, fonts_.atlas(), tm.text, p, block);
  if (block.quads.empty()) return;
  const size_t lines = block.lineWidths.size();
  const float h = lineHeight * (1.0f + static_cast<float>(lines - 1) * tm.lineSpacing);
  const Vec2 pivot = tm.AnchorPivot();
  const Vec2 offset{-pivot.x * block.size.x, (1.0f - pivot.y) * h};

  scratch_.clear();
  const Mat4& m = d.localToWorld;
  auto put = [&](Vec2 local, Vec2 uv) {
    Vec4 w = m * Vec4(local.x + offset.x, local.y + offset.y, 0.0f, 1.0f);
    scratch_.insert(scratch_.end(), {w.x, w.y, w.z, uv.x, uv.y});
  };
  for (const GlyphQuad& q : block.quads) {
    // The atlas's v runs down: the glyph's top edge samples uvMin.y.
    Vec2 bl = q.min, tr = q.max, tl{q.min.x, q.max.y}, br{q.max.x, q.min.y};
    Vec2 uvBl{q.uvMin.x, q.uvMax.y}, uvTr{q.uvMax.x, q.uvMin.y}, uvTl = q.uvMin, uvBr = q.uvMax;
    put(bl, uvBl), put(tl, uvTl), put(tr, uvTr);
    put(bl, uvBl), put(tr, uvTr), put(br, uvBr);
  }
  GLuint atlas = atlasTexture_.Sync(fonts_.atlas());
  GlShader& text = UseQuadProgram(QUAD_TEXT, !d.material || d.material->fog);
  text.Set("uViewProj", viewProj_);
  text.Set("uCameraPos", cameraPos_);
  text.Set("uCameraForward", cameraForward_);
  text.Set("uColor", d.color);
  text.Set("uAtlas", 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glActiveTexture(GL_TEXTURE0);
  blend_ = -1;
  SetBlend(true);
  SetCull(true, false);
  textStream_.Upload(scratch_);
  textStream_.Draw(0, static_cast<GLsizei>(scratch_.size() / 5));
  ++stats_.drawCalls;
  ++stats_.texts;
}

void SceneRenderer::DrawParticles(const ParticleDraw& d) {
  const std::vector<Particle>& ps = d.system->particles();
  if (ps.empty()) return;
  ++stats_.particles;
  const Mat4& toWorld = d.particleToWorld;
  if (d.mesh) {
    // Mesh mode: the small shape once per particle, lit like any mesh, in the particle's colour.
    const Material& mat = d.material ? *d.material : Material::Default();
    SetCull(mat.doubleSided, false);
    for (const Particle& p : ps) {
      Vec3 pos = Vec3(toWorld * Vec4(p.position, 1.0f));
      Mat4 model = glm::translate(Mat4(1.0f), pos) * glm::mat4_cast(AngleAxis(p.rotation, VEC3_FORWARD)) *
                   glm::scale(Mat4(1.0f), Vec3(p.size));
      Color c = mat.color * p.color;
      ApplyMaterial(mat, &c, *d.mesh);
      DrawMeshAt(*d.mesh, 0, model, mat.fog, false);
    }
    return;
  }
  scratch_.clear();
  for (const Particle& p : ps) {
    Vec3 c = Vec3(toWorld * Vec4(p.position, 1.0f));
    float half = p.size * 0.5f;
    float a = glm::radians(p.rotation);
    Vec3 r = (cameraRight_ * std::cos(a) + cameraUp_ * std::sin(a)) * half;
    Vec3 u = (cameraUp_ * std::cos(a) - cameraRight_ * std::sin(a)) * half;
    const Color& col = p.color;
    auto put = [&](const Vec3& v, float s, float t) {
      scratch_.insert(scratch_.end(), {v.x, v.y, v.z, s, t, col.r, col.g, col.b, col.a});
    };
    Vec3 bl = c - r - u, br = c + r - u, tr = c + r + u, tl = c - r + u;
    put(bl, 0, 0), put(tl, 0, 1), put(tr, 1, 1);
    put(bl, 0, 0), put(tr, 1, 1), put(br, 1, 0);
  }
  const Material* mat = d.material;
  const Texture2D* tex = mat ? mat->mainTexture.Get() : nullptr;
  GlShader& particle = UseQuadProgram(QUAD_PARTICLES, !mat || mat->fog);
  particle.Set("uViewProj", viewProj_);
  particle.Set("uCameraPos", cameraPos_);
  particle.Set("uCameraForward", cameraForward_);
  particle.Set("uTint", mat ? mat->color : Color::White());
  particle.Set("uTextured", tex ? 1 : 0);
  particle.Set("uTexture", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, tex ? textures_.Get(*tex, frame_) : textures_.White());
  blend_ = -1;
  SetBlend(true);
  SetCull(true, false);
  particleStream_.Upload(scratch_);
  particleStream_.Draw(0, static_cast<GLsizei>(scratch_.size() / 9));
  ++stats_.drawCalls;
}

}  // namespace engine::gl
