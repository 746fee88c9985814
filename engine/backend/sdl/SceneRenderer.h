// SceneRenderer: the 3D pass of a RenderList, camera by camera: the clear or gradient sky, then
// meshes (lit, rim, fog), 3D text and particles in the list's drawing order, with fog culling,
// culling of the parts of long meshes, level of detail for primitives, instancing of equal
// opaque draws and the work handed to the driver in parts. Owns its shaders and stream buffers;
// borrows the caches and fonts from GlRenderer. One Draw a frame.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/backend/sdl/GlShader.h"
#include "engine/backend/sdl/GlStreamBuffer.h"
#include "engine/render/Primitive.h"
#include "engine/render/RenderList.h"

namespace engine {
class Material;
}

namespace engine::gl {

class GlMeshCache;
struct GpuMesh;
class GlTextureCache;
class GlAtlasTexture;
class FontLibrary;

struct SceneStats {
  int cameras = 0;
  int drawCalls = 0;
  int meshDraws = 0;
  int triangles = 0;
  int fogCulled = 0;       // meshes left out because the fog hides them completely
  int instancedDraws = 0;  // draws that drew several meshes at once
  int flushes = 0;         // hand-overs of the submitted work to the driver within the pass
  int chunksCulled = 0;    // parts of long meshes left out (out of view or all fog)
  int chunksCoarser = 0;   // parts of strip meshes (roads) drawn with fewer cross-sections
  int texts = 0;
  int particles = 0;
  int warmed = 0;         // draws of no area made only so the driver builds its code for a look early
  int programsBuilt = 0;  // shader programs built in this frame (each at its first use)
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
  // camera the frame is cleared to the sky's horizon colour. Only the rows [shownBottom,
  // shownTop) are drawn after the clear (shownTop < 0: up to the top): what something drawn
  // later paints over completely need not be shaded.
  void Draw(const RenderList& list, int width, int height, uint64_t frame, int shownBottom = 0, int shownTop = -1);
  const SceneStats& stats() const { return stats_; }
  // Forgets what it knows of the current World's meshes (another World is drawn next).
  void ClearCaches() {
    lods_.clear();
    looks_.clear();
    drawnWays_.clear();  // their keys hold GL texture names, which the next World reuses
  }
  // The looks the World may draw with (RenderList::CollectLooks). In the next Draw, under each
  // camera's fog, every program and blending a look may be drawn with gets one draw of no
  // area before its first real draw: a software driver compiles its code for a program and
  // state at their first draw, which would otherwise stall the frame a particle effect or a
  // see-through piece first shows in (tens of ms each). The first frame of a World, behind the
  // splash, takes them all; a way already drawn is not drawn again.
  void WarmLooks(std::vector<DrawLook> looks) {
    looks_ = std::move(looks);
    lookFog_ = -1;
  }
  // Drops the looks once their Draw is over: they point at materials, and a renderer's own
  // material goes with it, so they must not be read in a later frame.
  void ForgetLooks() { looks_.clear(); }

  // A round primitive of this many pixels across gets the coarsest tessellation detail whose
  // outline strays at most LOD_OUTLINE_PIXELS from the true circle (a polygon of n sides on a
  // circle of radius r misses it by r (1 - cos(pi / n)) between corners), never more than it
  // was built with. Half a pixel is below what edge shading and lighting can show.
  static constexpr float LOD_OUTLINE_PIXELS = 0.5f;
  static int DetailForPixels(float pixelsAcross, int authored);
  // About one step of a rounded box's quarter-round corner, or one facet of a flat-shaded round
  // primitive (whose facets show in its shading, not only at its outline), per this many pixels.
  static constexpr float LOD_SEGMENT_PIXELS = 10.0f;
  static int FacetDetailForPixels(float pixelsAcross, int authored);

  // Triangles submitted between two hand-overs (glFlush) to the driver. A software rasteriser
  // sets up and bins triangles on this thread and shades pixels on its own threads only once
  // work is handed over, so a frame sent in parts is shaded while the rest is still being
  // submitted instead of afterwards; a GPU driver takes a few flushes a frame at no real cost.
  static constexpr int FLUSH_TRIANGLES = 4000;
  // The first hand-over of a frame comes sooner: opaque draws go nearest first, so the first
  // ones cover the most pixels, and the shading threads would otherwise wait for them.
  static constexpr int FIRST_FLUSH_TRIANGLES = 1000;

  // The sky's grid: its colour is worked out at the corners of these cells across the screen.
  static constexpr int SKY_COLUMNS = 8, SKY_ROWS = 48;

 private:
  struct MeshUniforms {
    GLint model, normalMatrix, viewProj, cameraPos, cameraForward, uvTransform, color, rim, rimColor, emission,
        lightDir, lightColor, ambientSky, ambientGround, fogParams, fogColor, texture, skyTop, skyHorizon, skyGround,
        twoSided;
  };
  // The mesh shader in one variant and its uniforms.
  struct MeshProgram {
    GlShader shader;
    MeshUniforms u{};
    uint64_t camera = 0;  // the camera (cameraStamp_) whose values its uniforms hold
  };
  enum QuadKind { QUAD_PARTICLES, QUAD_TEXT, QUAD_KINDS };
  struct FogState {
    int mode = 0;
    Vec3 params{0.0f};
    Color color;
  };

  void BeginCamera(const RenderCamera& cam, const RenderList& list);
  void DrawSky();  // the current camera's sky, behind what is drawn
  bool BuildMeshProgram(MeshProgram& p, int variant);
  // The program of a variant (VARIANT_* bits), built the first time it is asked for.
  MeshProgram& MeshVariant(int variant);
  // Binds p, first giving it the current camera's values if it does not hold them yet.
  void UseMeshProgram(MeshProgram& p);
  // Binds the variant for m (with the vertex colours of mesh, if it has them) and m's values;
  // without fogReached (the draw lies wholly nearer than the fog's start) a variant without fog,
  // or the fogged one when only that was built (TakesFogFree).
  void ApplyMaterial(const Material& m, const Color* colorOverride, const Mesh& mesh, bool instanced = false,
                     bool fogReached = true);
  // The mesh program's VARIANT_* bits for m on a mesh with or without vertex colours.
  int VariantFor(const Material& m, bool colored, bool instanced, bool fogReached) const;
  // The draws of no area for looks_ under this camera's fog (see WarmLooks).
  void WarmCamera();
  void WarmMesh(const Material& m, bool colored, bool instanced, bool fogReached);
  // What the driver's code for a mesh draw depends on: the program, the blending, the texture.
  uint64_t MeshWay(const Material& m, bool colored, bool instanced, bool fogReached);
  // Whether a draw of m wholly nearer than the fog's start takes the program without fog. With
  // the fog it looks the same there (the fog's factor is 1 nearer than its start); without, it
  // only saves per-pixel work. So in the camera that warms looks (the World's first frame, behind
  // the splash) a draw takes it, and later only when it was drawn already: else the fogged one
  // the warm draws built, rather than stalling the frame while the driver compiles another.
  bool TakesFogFree(const Material& m, bool colored, bool instanced);
  void WarmQuads(QuadKind kind, const Material* m);
  void DrawMesh(const MeshDraw& d, const Mesh& mesh, bool mirrored, bool fogReached);
  // One draw of every member of a group of equal opaque draws (same mesh, material, winding).
  void DrawInstanced(const std::vector<const MeshDraw*>& members, const Mesh& mesh, bool mirrored, bool fogReached);
  // Prepares this camera's draws: fog culling, level of detail, and the groups of equal
  // opaque draws that go out as one instanced draw.
  void PlanDraws(const RenderList& list);
  // The mesh to draw for d: a coarser build of a small-on-screen primitive, else d's own. keeps
  // is the share of its colour the fog leaves where it is nearest (1 without fog): a coarser
  // outline or facet shows that much less, so it may stray that much further.
  const Mesh& LodMesh(const MeshDraw& d, float depth, float keeps);
  // Draws one sub-mesh with the bound program. Of a long sub-mesh only the runs of chunks in
  // view are drawn, a strip's chunks at the level of detail StripLod chooses for them; with fogged not those the fog
  // hides completely, and with culled (back faces culled, winding not mirrored) not those that face away from the
  // camera. With fogByChunk (the material bound) each run is drawn with fog only if it reaches past the fog's start.
  void DrawMeshAt(const Mesh& mesh, uint32_t subMesh, const Mat4& model, bool fogged, bool culled,
                  const Material* fogByChunk = nullptr);
  void DrawRange(size_t offsetBytes, GLsizei count);
  // Counts triangles submitted; hands the work over once FIRST_FLUSH_TRIANGLES, then each
  // FLUSH_TRIANGLES, have gathered.
  void Submitted(int triangles);
  void DrawText(const TextDraw& d);
  void DrawParticles(const ParticleDraw& d);
  void SetBlend(bool transparent);
  void SetCull(bool doubleSided, bool mirrored);
  // The program of a kind of world-space quad with the fog on or off, built at its first use,
  // bound and given this camera's fog values.
  GlShader& UseQuadProgram(QuadKind kind, bool fogOn);
  bool BuildQuadProgram(GlShader& s, QuadKind kind, int variant);
  void SetSky(GlShader& s);
  // Whether a thing whose nearest point lies depth units in front of the camera is all fog and
  // cannot be told from what lies behind it.
  bool FullyFogged(float depth) const { return fogHidesAll_ && depth >= fullFogDepth_; }
  // The share of a colour the fog leaves at a view depth, as the shaders work it out (1 without
  // fog).
  float FogKeeps(float depth) const;
  // The view depth from which the fog leaves at most share (0 < share < 1) of a colour (1e30
  // without fog, or exponential fog of no density).
  float FogDepthKeeping(float share) const;
  // The share below which a colour cannot show: under half a step of an 8-bit channel.
  static constexpr float FULL_FOG_KEEPS = 1.0f / 512.0f;

  GlMeshCache& meshes_;
  GlTextureCache& textures_;
  GlAtlasTexture& atlasTexture_;
  FontLibrary& fonts_;

  // The mesh shader's variants, by the VARIANT_* bits they are built with: the fog mode (0-3)
  // sits in the two bits from VARIANT_FOG_SHIFT. A scene uses a handful; each is built at its
  // first use.
  static constexpr int VARIANT_TEXTURED = 1, VARIANT_INSTANCED = 2, VARIANT_COLORED = 4, VARIANT_LIT = 8,
                       VARIANT_FOG_SHIFT = 4, VARIANT_SKY_FOG = 64, VARIANTS = 128;
  std::unique_ptr<MeshProgram> variants_[VARIANTS];
  GlShader sky_;
  // The world-space quads' programs by kind and fog: the fog mode (0-3) plus QUAD_SKY_FOG, fixed
  // when built as the mesh programs' are.
  static constexpr int QUAD_SKY_FOG = 4, QUAD_VARIANTS = 8;
  std::unique_ptr<GlShader> quadPrograms_[QUAD_KINDS][QUAD_VARIANTS];
  GlStreamBuffer particleStream_;
  GlStreamBuffer textStream_;
  GLuint emptyVao_ = 0;

  // Per camera.
  Mat4 viewProj_{1.0f};
  Vec3 cameraPos_{0.0f};
  Vec3 cameraForward_{0.0f, 0.0f, 1.0f};
  Vec3 cameraRight_{1.0f, 0.0f, 0.0f};
  Vec3 cameraUp_{0.0f, 1.0f, 0.0f};
  Vec4 viewPlanes_[6];
  FogState fog_;
  // This camera's light, as the lit variants take it.
  Vec3 lightDir_{0.0f}, lightColor_{0.0f}, ambientSky_{0.0f}, ambientGround_{0.0f};
  uint64_t cameraStamp_ = 0;  // counts cameras begun
  // This camera's sky colours, and whether the fog takes them (a sky behind, fog on).
  Color skyTop_, skyHorizon_, skyGround_;
  bool skyFog_ = false;
  bool fogHidesAll_ = false;    // the fog's colour is what lies behind: the sky, or the background
  float fullFogDepth_ = 1e30f;  // view depth from which the fog hides everything
  float clearDepth_ = 1e30f;    // view depth up to which the fog changes nothing
  uint64_t frame_ = 0;
  int unflushedTriangles_ = 0;

  // Current GL state, to skip redundant changes.
  const Material* boundMaterial_ = nullptr;
  int blend_ = -1;
  int cull_ = -1;
  int front_ = -1;
  MeshProgram* bound_ = nullptr;  // the mesh program in use, or null when another program is

  // Per primitive mesh seen: whether it is a primitive's own (cached) mesh, and its coarser builds.
  struct LodSet {
    bool primitive = false;
    PrimitiveDef def;
    const Mesh* byDetail[9] = {};
    const Mesh* cube = nullptr;  // rounded boxes seen from afar
  };
  std::unordered_map<ObjectId, LodSet, ObjectIdHash> lods_;
  float pixelsPerUnit_ = 1;  // on-screen pixels of one world unit at one unit of view depth
  int viewportHeight_ = 1;
  int viewportWidth_ = 1;
  int shownBottom_ = 0;  // rows drawn after the clear: [shownBottom_, shownTop_)
  int shownTop_ = 1;

  // The levels chosen for the chunks of the strip drawn last, by StripLod chunk (-1: not chosen
  // yet): its sub-meshes (a road's top and walls) come one after another and share them.
  struct StripLevels {
    const GpuMesh* gpu = nullptr;
    uint64_t camera = 0;  // cameraStamp_ they were chosen under
    Mat4 model{1.0f};
    std::vector<int8_t> levels;
  };
  StripLevels stripLevels_;

  std::vector<DrawLook> looks_;
  int lookFog_ = -1;  // the fog (mode, sky) looks_ were last warmed under; -1: not yet
  // The ways (MeshWay, and the quads' programs with their texture) drawn already: by the warm
  // draws, and the mesh programs without fog real draws took.
  std::unordered_set<uint64_t> drawnWays_;
  bool warming_ = false;  // this camera warmed looks: its draws may take any program

  std::vector<DrawRef> order_;
  // This camera's draws in order, after planning.
  struct Planned {
    const DrawRef* ref = nullptr;
    const Mesh* mesh = nullptr;  // meshes: the one to draw (its level of detail)
    bool mirrored = false;
    bool culled = false;
    bool fogReached = true;  // some of it lies past the fog's start
    int group = -1;          // index into groups_, or -1 for a draw of its own
    bool lead = false;       // the group is drawn when its first (nearest) member comes up
  };
  std::vector<Planned> plan_;
  std::vector<std::vector<const MeshDraw*>> groups_;
  std::vector<float> instanceData_;
  std::vector<float> scratch_;
  SceneStats stats_;
};

}  // namespace engine::gl
