#include <gtest/gtest.h>

#include <cmath>

#include "RenderHarness.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/Primitive.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"

using namespace engine;
using namespace sdltest;

namespace {

class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_DISPLAY();
    ASSERT_TRUE(h.Open());
    camera = &h.world.CreateObject("Camera").AddComponent<Camera>();
    camera->gameObject().SetTag(Camera::MAIN_CAMERA_TAG);
    camera->transform().SetPosition({0, 0, -10});
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = {0, 0, 0, 1};
  }

  // Linear fog from start to end in color; the settings, for what a test sets beyond that.
  RenderSettings& LinearFog(float start, float end, Color color) {
    RenderSettings& rs = h.world.renderSettings();
    rs.fog = true;
    rs.fogMode = FogMode::Linear;
    rs.fogStartDistance = start;
    rs.fogEndDistance = end;
    rs.fogColor = color;
    return rs;
  }
  Material* Mat(Color c, bool lit = false, bool transparent = false) {
    auto m = std::make_unique<Material>();
    m->color = c;
    m->lit = lit;
    m->transparent = transparent;
    return h.world.resources().Adopt(std::move(m));
  }

  GameObject& Shape(const std::string& name, PrimitiveShape shape, Vec3 pos, Material* mat, Vec3 size = VEC3_ONE) {
    GameObject& g = h.world.CreateObject(name);
    g.transform().SetPosition(pos);
    auto& p = g.AddComponent<Primitive>();
    p.shape = shape;
    p.size = size;
    p.Rebuild();
    g.GetComponent<MeshRenderer>()->SetSharedMaterial(mat);
    return g;
  }

  // One particle of size units in colour that stays where it was born, already emitted.
  ParticleSystem& StillParticle(GameObject& g, float size, Color color) {
    auto& ps = g.AddComponent<ParticleSystem>(StillParticleDef(size, color));
    ps.Play();
    return ps;
  }
  static ParticleSystemDef StillParticleDef(float size, Color color) {
    ParticleSystemDef def;
    def.looping = false;
    def.startSpeed = 0;
    def.startSize = size;
    def.startLifetime = 100;
    def.startColor = color;
    def.rateOverTime = 0;
    def.bursts = {{0, 1}};
    def.radius = 0.0001f;
    return def;
  }

  Rgb Centre() const { return h.At(h.width() / 2, h.height() / 2); }

  RenderHarness h{160, 240};
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(SceneRendererTest, AnUnlitCubeShowsItsMaterialColourWhereTheCameraLooks) {
  Shape("Cube", PrimitiveShape::Cube, {0, 0, 0}, Mat({1, 0, 0}));
  h.Frame();
  EXPECT_EQ(h.width(), 160);
  EXPECT_EQ(h.height(), 240);
  EXPECT_TRUE(Near(Centre(), {255, 0, 0})) << Centre();
  EXPECT_TRUE(Near(h.At(2, 2), {0, 0, 0})) << h.At(2, 2);
}

TEST_F(SceneRendererTest, TheSkyRunsFromTheHorizonColourToTheTopColour) {
  camera->clearFlags = CameraClearFlags::Skybox;
  RenderSettings& rs = h.world.renderSettings();
  rs.skyTopColor = {0, 0, 1};
  rs.skyHorizonColor = {1, 1, 1};
  h.Frame();
  Rgb mid = h.At(80, 120), top = h.At(80, 238);
  EXPECT_TRUE(Near(mid, {255, 255, 255}, 10)) << mid;  // looking level: the horizon
  EXPECT_LT(top.r, mid.r - 40) << top;
  EXPECT_GT(top.b, 200) << top;
}

TEST_F(SceneRendererTest, FogTurnsFarObjectsIntoTheFogColour) {
  RenderSettings& rs = h.world.renderSettings();
  rs.fog = true;
  rs.fogColor = {0, 1, 0};
  struct Case {
    FogMode mode;
    float start, end, density;
    float distance;
    Rgb expect;
  };
  const Case cases[] = {
      {FogMode::Linear, 20, 40, 0, 5, {255, 0, 0}},                // nearer than the start: untouched
      {FogMode::Linear, 20, 40, 0, 60, {0, 255, 0}},               // beyond the end: all fog
      {FogMode::Linear, 0, 40, 0, 20, {128, 128, 0}},              // half way
      {FogMode::Exponential, 0, 0, 0.05f, 13.86f, {128, 128, 0}},  // exp(-0.693) = 0.5
      {FogMode::ExponentialSquared, 0, 0, 0.05f, 16.65f, {128, 128, 0}},
  };
  GameObject& cube = Shape("Cube", PrimitiveShape::Quad, {0, 0, 0}, Mat({1, 0, 0}), {100, 100, 1});
  for (const Case& c : cases) {
    rs.fogMode = c.mode;
    rs.fogStartDistance = c.start;
    rs.fogEndDistance = c.end;
    rs.fogDensity = c.density;
    cube.transform().SetPosition({0, 0, -10 + c.distance});
    h.Frame();
    EXPECT_TRUE(Near(Centre(), c.expect, 8))
        << "mode " << static_cast<int>(c.mode) << " at " << c.distance << ": " << Centre();
  }
}

// Particles and 3D text have programs of their own, one per fog mode: each mode fogs them as it
// fogs a mesh, and a material without fog keeps them clear whatever the scene's fog.
TEST_F(SceneRendererTest, ParticlesAndTextTakeEachFogModeAsMeshesDo) {
  RenderSettings& rs = h.world.renderSettings();
  rs.fog = true;
  rs.fogColor = {0, 1, 0};
  Material* fogged = Mat({1, 1, 1}, false, true);
  Material* clear = Mat({1, 1, 1}, false, true);
  clear->fog = false;

  GameObject& dot = h.world.CreateObject("Dot");
  StillParticle(dot, 8, {1, 0, 0, 1});
  auto& dotRenderer = dot.AddComponent<ParticleSystemRenderer>();
  GameObject& text = h.world.CreateObject("Text");
  auto& t = text.AddComponent<TextMesh>();
  t.text = "X";
  t.color = {1, 0, 0};
  t.characterSize = 6;
  t.anchor = TextAnchor::MiddleCenter;
  auto& textRenderer = text.AddComponent<MeshRenderer>();

  struct Case {
    FogMode mode;
    float start, end, density;
    float distance;
    bool fog;
    Rgb expect;
  };
  const Case cases[] = {
      {FogMode::Linear, 0, 40, 0, 20, true, {128, 128, 0}},  // half way
      {FogMode::Linear, 20, 40, 0, 60, true, {0, 255, 0}},   // beyond the end: all fog
      {FogMode::Linear, 0, 40, 0, 20, false, {255, 0, 0}},   // the material ignores the fog
      {FogMode::Exponential, 0, 0, 0.05f, 13.86f, true, {128, 128, 0}},
      {FogMode::ExponentialSquared, 0, 0, 0.05f, 16.65f, true, {128, 128, 0}},
  };
  for (GameObject* shown : {&dot, &text}) {
    dot.SetActive(shown == &dot);
    text.SetActive(shown == &text);
    for (const Case& c : cases) {
      rs.fogMode = c.mode;
      rs.fogStartDistance = c.start;
      rs.fogEndDistance = c.end;
      rs.fogDensity = c.density;
      dotRenderer.SetSharedMaterial(c.fog ? fogged : clear);
      textRenderer.SetSharedMaterial(c.fog ? fogged : clear);
      shown->transform().SetPosition({0, 0, -10 + c.distance});
      shown->transform().SetLocalScale(Vec3(c.distance / 10));  // as large on screen at every distance
      h.Frame();
      EXPECT_TRUE(Near(Centre(), c.expect, 8)) << shown->name() << " mode " << static_cast<int>(c.mode) << " at "
                                               << c.distance << (c.fog ? "" : " without fog") << ": " << Centre();
    }
  }
}

TEST_F(SceneRendererTest, BeyondTheFogNothingIsDrawnOnlyWhenTheBackgroundHasTheFogsColour) {
  LinearFog(20, 40, {0, 1, 0});
  GameObject& far = Shape("Far", PrimitiveShape::Cube, {0, 0, 50}, Mat({1, 0, 0}), {10, 10, 1});
  struct Case {
    Color background;
    int culled;
    Rgb centre;
  };
  const Case cases[] = {
      {{0, 1, 0, 1}, 1, {0, 255, 0}},  // the fog's colour: the cube is left out, the same picture
      {{0, 0, 0, 1}, 0, {0, 255, 0}},  // another colour: the cube is drawn, all fog, against black
  };
  for (const Case& c : cases) {
    camera->backgroundColor = c.background;
    h.Frame();
    EXPECT_EQ(h.backend->renderer().sceneStats().fogCulled, c.culled) << c.background.g;
    EXPECT_TRUE(Near(Centre(), c.centre, 2)) << Centre();
  }
  // Reaching back into the fog's range, it is drawn again.
  camera->backgroundColor = {0, 1, 0, 1};
  far.transform().SetPosition({0, 0, 25});
  h.Frame();
  EXPECT_EQ(h.backend->renderer().sceneStats().fogCulled, 0);
  EXPECT_GT(Centre().r, 60) << Centre();
}

TEST_F(SceneRendererTest, TransparentObjectsBlendOverWhatIsBehindThemInBackToFrontOrder) {
  Shape("Red", PrimitiveShape::Quad, {0, 0, 5}, Mat({1, 0, 0}), {40, 40, 1});
  // Two see-through quads, listed near one first: drawn back to front, the near one ends on top.
  Shape("NearBlue", PrimitiveShape::Quad, {0, 0, 0}, Mat({0, 0, 1, 0.5f}, false, true), {40, 40, 1});
  Shape("FarGreen", PrimitiveShape::Quad, {0, 0, 2}, Mat({0, 1, 0, 0.5f}, false, true), {40, 40, 1});
  h.Frame();
  // red, then green at half, then blue at half: (64, 64, 128)
  EXPECT_TRUE(Near(Centre(), {64, 64, 128}, 8)) << Centre();
}

TEST_F(SceneRendererTest, TheCameraWithTheHighestDepthDrawsLast) {
  Shape("Red", PrimitiveShape::Cube, {0, 0, 0}, Mat({1, 0, 0}));
  Camera& finish = h.world.CreateObject("FinishCamera").AddComponent<Camera>();
  finish.transform().SetPosition({0, 0, -10});
  finish.clearFlags = CameraClearFlags::SolidColor;
  finish.backgroundColor = {0, 0, 1, 1};
  finish.depth = 1;
  finish.cullingMask = LayerMask{0};  // sees nothing: only its blue clear shows
  h.Frame();
  EXPECT_TRUE(Near(Centre(), {0, 0, 255})) << Centre();
  finish.SetEnabled(false);
  h.Frame();
  EXPECT_TRUE(Near(Centre(), {255, 0, 0})) << Centre();
}

TEST_F(SceneRendererTest, LitFacesTowardTheLightAreBrighterAndTheRimBrightensTheEdges) {
  GameObject& sun = h.world.CreateObject("Sun");
  sun.AddComponent<Light>();
  sun.transform().SetRotation(LookRotation({0, 0, 1}));  // shines along +Z, onto faces looking at the camera
  Material* m = Mat({0.5f, 0.5f, 0.5f}, true);
  GameObject& ball = Shape("Ball", PrimitiveShape::Sphere, {0, 0, 0}, m, VEC3_ONE);
  ball.GetComponent<Primitive>()->radius = 3;
  ball.GetComponent<Primitive>()->Rebuild();
  h.Frame();
  Rgb facing = Centre();
  sun.transform().SetRotation(LookRotation({0, 0, -1}));  // now from behind
  h.Frame();
  Rgb away = Centre();
  EXPECT_GT(facing.r, away.r + 60) << facing << " vs " << away;
  EXPECT_GT(away.r, 30) << "the shadow side keeps some ambient light: " << away;

  // Rim: the silhouette of the sphere lightens when the material has a rim.
  const int edgeX = h.width() / 2 + static_cast<int>(0.9f * 3 / (10 * std::tan(glm::radians(30.0f))) * h.height() / 2);
  h.Frame();
  Rgb edgeWithout = h.At(edgeX, h.height() / 2);
  m->rim = 1;
  h.Frame();
  Rgb edgeWith = h.At(edgeX, h.height() / 2);
  EXPECT_GT(edgeWith.r, edgeWithout.r + 30) << edgeWith << " vs " << edgeWithout;
}

TEST_F(SceneRendererTest, BackFacesAreCulledUnlessTheMaterialIsDoubleSided) {
  // A quad faces -Z (toward a camera looking along +Z); turned around it shows its back.
  Material* m = Mat({1, 1, 0});
  GameObject& q = Shape("Quad", PrimitiveShape::Quad, {0, 0, 0}, m, {20, 20, 1});
  h.Frame();
  EXPECT_TRUE(Near(Centre(), {255, 255, 0})) << "front " << Centre();
  q.transform().SetRotation(Euler(0, 180, 0));
  h.Frame();
  EXPECT_TRUE(Near(Centre(), {0, 0, 0})) << "back " << Centre();
  m->doubleSided = true;
  h.Frame();
  EXPECT_TRUE(Near(Centre(), {255, 255, 0})) << "double-sided back " << Centre();
  // A mirrored object (negative scale) keeps its front faces visible.
  m->doubleSided = false;
  q.transform().SetRotation(QuatIdentity());
  q.transform().SetLocalScale({-1, 1, 1});
  h.Frame();
  EXPECT_TRUE(Near(Centre(), {255, 255, 0})) << "mirrored " << Centre();
}

TEST_F(SceneRendererTest, TextMeshGlyphsAppearInTheTextColourAroundTheAnchor) {
  GameObject& g = h.world.CreateObject("X5");
  auto& t = g.AddComponent<TextMesh>();
  t.text = "X5";
  t.color = {1, 1, 1};
  t.characterSize = 2;
  t.anchor = TextAnchor::MiddleCenter;
  t.alignment = TextAlignment::Center;
  h.Frame();
  int lit = 0, leftHalf = 0;
  for (int y = 0; y < h.height(); ++y)
    for (int x = 0; x < h.width(); ++x)
      if (h.At(x, y).r > 200) {
        ++lit;
        if (x < h.width() / 2) ++leftHalf;
      }
  EXPECT_GT(lit, 150);
  // Centred on the origin: about as much ink on each side.
  EXPECT_NEAR(static_cast<double>(leftHalf) / lit, 0.5, 0.15);
  // A disabled renderer beside the text hides it.
  auto& mr = g.AddComponent<MeshRenderer>();
  mr.SetEnabled(false);
  h.Frame();
  EXPECT_TRUE(Near(Centre(), {0, 0, 0}));
}

TEST_F(SceneRendererTest, ParticlesDrawAsCameraFacingDotsInTheirColour) {
  GameObject& g = h.world.CreateObject("Burst");
  ParticleSystem& ps = StillParticle(g, 3, {0, 1, 1, 1});
  h.Frame();
  ASSERT_GT(ps.particleCount(), 0u);
  EXPECT_TRUE(Near(Centre(), {0, 255, 255}, 10)) << Centre();
  // The dot is round: its corner stays clear.
  const int r = static_cast<int>(1.5f / (10 * std::tan(glm::radians(30.0f))) * h.height() / 2);
  EXPECT_TRUE(Near(h.At(h.width() / 2 + r - 1, h.height() / 2 + r - 1), {0, 0, 0}, 10));
}

TEST_F(SceneRendererTest, UnderASkyTheFogTakesTheSkysColourAndWhatItHidesIsNotDrawn) {
  camera->clearFlags = CameraClearFlags::Skybox;
  RenderSettings& rs = LinearFog(20, 40, {1, 1, 1});
  rs.skyTopColor = {0, 0, 1};
  GameObject& wall = Shape("Wall", PrimitiveShape::Quad, {0, 0, 50}, Mat({1, 0, 0}), {400, 400, 1});
  h.Frame();
  const Rgb skyHigh = h.At(80, 230), skyMid = h.At(80, 120);
  EXPECT_EQ(h.backend->renderer().sceneStats().fogCulled, 1);
  // Well beyond the fog: exactly the sky, which is bluer overhead than at the horizon.
  wall.SetActive(false);
  h.Frame();
  EXPECT_TRUE(Near(skyHigh, h.At(80, 230), 2)) << skyHigh << " vs " << h.At(80, 230);
  EXPECT_TRUE(Near(skyMid, h.At(80, 120), 2));
  EXPECT_LT(skyHigh.r, skyMid.r - 20);
  // Half way into the fog, the wall's red mixes with the sky behind it, not with a flat fog colour.
  wall.SetActive(true);
  wall.transform().SetPosition({0, 0, 20});  // 30 in front of the camera
  h.Frame();
  EXPECT_EQ(h.backend->renderer().sceneStats().fogCulled, 0);
  const Rgb high = h.At(80, 230), mid = h.At(80, 120);
  EXPECT_GT(high.r, 160);
  EXPECT_LT(high.g, mid.g - 10) << "the fog over the wall follows the sky's gradient: " << high << " / " << mid;
}

TEST_F(SceneRendererTest, EqualOpaqueDrawsGoOutAsOneInstancedDrawAndAllShow) {
  Material* red = Mat({1, 0, 0});
  Material* blue = Mat({0, 0, 1});
  const float xs[] = {-3, -1.5f, 0, 1.5f, 3};
  for (float x : xs) Shape("Gem", PrimitiveShape::Cube, {x, 0, 0}, red);
  Shape("Other", PrimitiveShape::Cube, {0, 3, 0}, blue);
  h.Frame();
  const auto& st = h.backend->renderer().sceneStats();
  EXPECT_EQ(st.instancedDraws, 1);
  EXPECT_EQ(st.meshDraws, 6);
  EXPECT_EQ(st.drawCalls, 2);
  const float ppu = h.height() / 2.0f / std::tan(glm::radians(30.0f)) / 10.0f;  // pixels per unit at the cubes
  for (float x : xs) {
    Rgb c = h.At(static_cast<int>(h.width() / 2 + x * ppu), h.height() / 2);
    EXPECT_TRUE(Near(c, {255, 0, 0})) << "cube at " << x << ": " << c;
  }
  EXPECT_TRUE(Near(h.At(h.width() / 2, static_cast<int>(h.height() / 2 + 3 * ppu)), {0, 0, 255}));
}

TEST_F(SceneRendererTest, SmallPrimitivesFarAwayDrawWithFewerTriangles) {
  GameObject& ball = Shape("Ball", PrimitiveShape::Sphere, {0, 0, 0}, Mat({1, 1, 1}));
  ball.GetComponent<Primitive>()->detail = 4;
  ball.GetComponent<Primitive>()->Rebuild();
  h.Frame();
  const int near = h.backend->renderer().sceneStats().triangles;
  ball.transform().SetPosition({0, 0, 200});
  h.Frame();
  const int far = h.backend->renderer().sceneStats().triangles;
  EXPECT_LT(far * 4, near) << near << " -> " << far;
  // A rounded box whose corners are under a pixel or two draws as a plain box (12 triangles).
  ball.SetActive(false);
  GameObject& box = Shape("Block", PrimitiveShape::RoundedBox, {0, 0, 0}, Mat({1, 1, 1}), {2, 2, 2});
  h.Frame();
  EXPECT_GT(h.backend->renderer().sceneStats().triangles, 100);
  box.transform().SetPosition({0, 0, 150});
  h.Frame();
  EXPECT_EQ(h.backend->renderer().sceneStats().triangles, 12);
  EXPECT_EQ(gl::SceneRenderer::DetailForPixels(1000, 3), 3);  // never finer than authored
  EXPECT_EQ(gl::SceneRenderer::DetailForPixels(5, 3), 0);
  EXPECT_LT(gl::SceneRenderer::DetailForPixels(40, 8), gl::SceneRenderer::DetailForPixels(120, 8));
}

TEST_F(SceneRendererTest, DeepInFogThatFadesIntoTheBackgroundAPrimitiveDrawsCoarser) {
  // A ball 10 across whose nearest point lies 30 units away, half way into fog from 20 to 40:
  // its outline shows only half as much, so it may stray a pixel instead of half a pixel.
  RenderSettings& rs = h.world.renderSettings();
  rs.fogMode = FogMode::Linear;
  rs.fogStartDistance = 20;
  rs.fogEndDistance = 40;
  rs.fogColor = {0, 1, 0};
  Primitive& ball = *Shape("Ball", PrimitiveShape::Sphere, {0, 0, 25}, Mat({1, 0, 0})).GetComponent<Primitive>();
  ball.radius = 5;
  ball.detail = 4;
  ball.Rebuild();
  rs.fog = false;
  h.Frame();
  const int clear = h.backend->renderer().sceneStats().triangles;
  struct Case {
    const char* name;
    bool fog;
    Color background;
    bool coarser;
  };
  const Case cases[] = {
      {"fog into a background of its colour", true, {0, 1, 0, 1}, true},
      {"fog against another background", true, {0, 0, 0, 1}, false},  // the outline keeps its contrast
      {"no fog", false, {0, 1, 0, 1}, false},
  };
  for (const Case& c : cases) {
    rs.fog = c.fog;
    camera->backgroundColor = c.background;
    h.Frame();
    const int drawn = h.backend->renderer().sceneStats().triangles;
    EXPECT_EQ(drawn < clear, c.coarser) << c.name << ": " << clear << " -> " << drawn;
    EXPECT_GT(drawn, 0) << c.name;
  }
}

TEST(SceneRendererDetail, TheChosenDetailIsTheCoarsestWhoseOutlineStaysWithinHalfAPixel) {
  // How far a circle of this many pixels across strays from its polygon at a detail.
  auto strays = [](float across, int detail) {
    const float sides = 8.0f + 8.0f * static_cast<float>(detail);
    return 0.5f * across * (1.0f - std::cos(3.14159265f / sides));
  };
  for (float across : {2.0f, 12.0f, 30.0f, 52.0f, 60.0f, 100.0f, 117.0f, 150.0f, 300.0f, 700.0f, 2000.0f}) {
    const int d = gl::SceneRenderer::DetailForPixels(across, 8);
    if (d < 8) {
      EXPECT_LE(strays(across, d), gl::SceneRenderer::LOD_OUTLINE_PIXELS + 1e-3f) << across << " px: " << d;
    }
    if (d > 0) {
      EXPECT_GT(strays(across, d - 1), gl::SceneRenderer::LOD_OUTLINE_PIXELS) << across << " px: " << d;
    }
  }
}

TEST_F(SceneRendererTest, AFlatShadedPrimitiveKeepsItsFacetsAsItTurns) {
  // A faceted ball whose own box has a 64-pixel diagonal (about 20 facets around: detail 2 of 4);
  // turned 45 degrees the box around its world bounds is 29 % larger, which asked for detail 3.
  Primitive& p = *Shape("Ball", PrimitiveShape::Sphere, {0, 0, 0}, Mat({1, 1, 1})).GetComponent<Primitive>();
  p.flatShading = true;
  p.detail = 4;
  p.Rebuild();
  const float perUnitAtOne = 0.5f * static_cast<float>(h.world.screen().height) * camera->ProjectionMatrix()[1][1];
  p.transform().SetPosition({0, 0, -10 + std::sqrt(3.0f) * perUnitAtOne / 64.0f});
  h.Frame();
  const int facing = h.backend->renderer().sceneStats().triangles;
  EXPECT_LT(facing, static_cast<int>(Primitive::CachedMesh(p).subMeshes[0].size() / 3));
  for (const Vec3& turn : {Vec3(0, 45, 0), Vec3(30, 60, 0), Vec3(0, 0, 45)}) {
    p.transform().SetRotation(Euler(turn));
    h.Frame();
    EXPECT_EQ(h.backend->renderer().sceneStats().triangles, facing) << turn.x << " " << turn.y << " " << turn.z;
  }
}

TEST_F(SceneRendererTest, ARoundPrimitiveIsSizedByItsOwnExtentsNotByTheBoxAroundIt) {
  // A sphere 90 pixels across wants detail 2; the diagonal of its box (156 pixels) would ask for 3.
  GameObject& ball = Shape("Ball", PrimitiveShape::Sphere, {0, 0, 0}, Mat({1, 1, 1}));
  Primitive& p = *ball.GetComponent<Primitive>();
  p.detail = 3;
  p.Rebuild();
  const float perUnitAtOne = 0.5f * static_cast<float>(h.world.screen().height) * camera->ProjectionMatrix()[1][1];
  ball.transform().SetPosition({0, 0, -10 + perUnitAtOne / 90.0f});
  h.Frame();
  PrimitiveDef coarser = p;
  coarser.detail = 2;
  EXPECT_EQ(h.backend->renderer().sceneStats().triangles,
            static_cast<int>(Primitive::CachedMesh(coarser).subMeshes[0].size() / 3));
}

TEST_F(SceneRendererTest, TheReachesOfALongMeshBehindTheCameraOrFacingAwayAreNotSubmitted) {
  // A floor strip 2 wide under the camera, from 50 behind it to 50 ahead, in 100 quads.
  auto strip = [&](bool facingUp) {
    auto mesh = std::make_unique<Mesh>();
    std::vector<uint32_t> tris;
    constexpr int QUADS = 100;
    for (int i = 0; i <= QUADS; ++i) {
      const float z = -60.0f + static_cast<float>(i);
      mesh->vertices.insert(mesh->vertices.end(), {{-1, -1, z}, {1, -1, z}});
    }
    for (uint32_t i = 0; i < QUADS; ++i) {
      // Left near, left far, right near, right far.
      const uint32_t a = 2 * i, b = 2 * i + 2, c = 2 * i + 1, d = 2 * i + 3;
      if (facingUp) {
        tris.insert(tris.end(), {a, b, c, c, b, d});
      } else {
        tris.insert(tris.end(), {a, c, b, c, d, b});
      }
    }
    mesh->subMeshes.push_back(std::move(tris));
    mesh->RecalculateNormals();
    mesh->RecalculateBounds();
    GameObject& g = h.world.CreateObject(facingUp ? "Floor" : "Ceiling");
    g.AddComponent<MeshFilter>().SetSharedMesh(h.world.resources().Adopt(std::move(mesh)));
    g.AddComponent<MeshRenderer>().SetSharedMaterial(Mat({0, 1, 0}));
    return &g;
  };
  GameObject* floor = strip(true);
  h.Frame();
  const int drawn = h.backend->renderer().sceneStats().triangles;
  EXPECT_GT(drawn, 0);
  EXPECT_LT(drawn, 140) << "of 200, half of them behind the camera";
  EXPECT_TRUE(Near(h.At(h.width() / 2, 2), {0, 255, 0})) << h.At(h.width() / 2, 2);  // the floor just ahead
  // The same strip wound the other way faces down, away from the camera above it: nothing of it.
  floor->SetActive(false);
  strip(false);
  h.Frame();
  EXPECT_EQ(h.backend->renderer().sceneStats().triangles, 0);
  EXPECT_TRUE(Near(h.At(h.width() / 2, 2), {0, 0, 0})) << h.At(h.width() / 2, 2);
}

TEST_F(SceneRendererTest, AStripDrawnCoarserFarAwayLooksTheSameWithFarFewerTriangles) {
  // A lit floor 4 wide below the camera, from beside it to 190 units ahead in steps of half a
  // unit, bending to the right a quarter of the way along (the bend is where coarse steps could
  // cut corners or leave cracks).
  auto mesh = std::make_unique<Mesh>();
  constexpr int STEPS = 400;
  Vec3 centre{0.0f, -1.5f, -9.0f};
  float heading = 0.0f;
  for (int i = 0; i <= STEPS; ++i) {
    const Vec3 ahead{std::sin(heading), 0.0f, std::cos(heading)}, side{ahead.z, 0.0f, -ahead.x};
    mesh->vertices.insert(mesh->vertices.end(), {centre - side * 2.0f, centre + side * 2.0f});
    centre += ahead * 0.5f;
    if (i > 100 && i < 180) heading += 0.006f;
  }
  std::vector<uint32_t> tris;
  for (uint32_t i = 0; i < STEPS; ++i) {
    const uint32_t b = 2 * i;
    tris.insert(tris.end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  mesh->subMeshes.push_back(std::move(tris));
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  Mesh* strip = h.world.resources().Adopt(std::move(mesh));
  GameObject& g = h.world.CreateObject("Road");
  g.AddComponent<MeshFilter>().SetSharedMesh(strip);
  g.AddComponent<MeshRenderer>().SetSharedMaterial(Mat({0.3f, 0.8f, 0.4f}, true));
  auto pixels = [&] {
    h.Frame();
    return std::vector<uint8_t>(h.backend->lastFrame().begin(), h.backend->lastFrame().end());
  };
  const std::vector<uint8_t> fine = pixels();
  const int fineTriangles = h.backend->renderer().sceneStats().triangles;
  strip->sectionVertices = 2;
  strip->MarkChanged();
  const std::vector<uint8_t> coarse = pixels();
  const int coarseTriangles = h.backend->renderer().sceneStats().triangles;
  EXPECT_GT(h.backend->renderer().sceneStats().chunksCoarser, 0);
  EXPECT_LT(coarseTriangles * 3, fineTriangles) << fineTriangles << " -> " << coarseTriangles;
  ASSERT_EQ(fine.size(), coarse.size());
  int floor = 0, differ = 0;
  for (size_t i = 0; i < fine.size(); i += 4) {
    floor += fine[i + 1] > 20 ? 1 : 0;
    bool off = false;
    for (size_t c = 0; c < 3; ++c) off = off || std::abs(fine[i + c] - coarse[i + c]) > 8;
    differ += off ? 1 : 0;
  }
  EXPECT_GT(floor, 2000);
  // A crack or a cut corner would show the black background or shift the floor's edge: at most a
  // few pixels along the edges may round the other way.
  EXPECT_LE(differ, floor / 500) << "of " << floor << " floor pixels";
}

TEST_F(SceneRendererTest, MeshParticlesDrawTheirShapeInTheParticleColour) {
  GameObject& g = h.world.CreateObject("Confetti");
  StillParticle(g, 3, {1, 0, 1, 1});
  auto& r = g.AddComponent<ParticleSystemRenderer>();
  r.renderMode = ParticleRenderMode::Mesh;
  r.meshShape = PrimitiveShape::Cube;
  r.SetSharedMaterial(Mat({1, 1, 1}));
  h.Frame();
  EXPECT_TRUE(Near(Centre(), {255, 0, 255})) << Centre();
  // A cube of 3 units: square corners, unlike a billboard's round dot.
  const int half = static_cast<int>(1.4f / (8.5f * std::tan(glm::radians(30.0f))) * h.height() / 2);
  EXPECT_TRUE(Near(h.At(h.width() / 2 + half, h.height() / 2 + half), {255, 0, 255}))
      << h.At(h.width() / 2 + half, h.height() / 2 + half);
}

// What the World may draw later (objects not active yet, particle systems before their first
// particle) is drawn once with no area in the first frame, so the driver builds its code then:
// the frame shows none of it, and once it shows no program has to be built for it.
TEST_F(SceneRendererTest, WhatMayShowLaterIsPreparedInTheFirstFrameWithoutShowing) {
  LinearFog(14, 60, {0, 0, 1});
  Shape("Cube", PrimitiveShape::Cube, {0, -2, 0}, Mat({1, 0, 0}));
  Material* spark = Mat({0, 1, 0, 0.8f}, false, true);
  spark->fog = false;
  std::vector<GameObject*> later;
  later.push_back(&Shape("Spark", PrimitiveShape::Quad, {-1.5f, 1.5f, 0}, spark));
  // Reaches past the fog's start: drawn with the fog, lit and see-through.
  later.push_back(&Shape("Bubble", PrimitiveShape::Sphere, {1.5f, 1.5f, 8}, Mat({1, 1, 0, 0.5f}, true, true)));
  // Nearer than the fog's start: it takes the fogged program the warm draws built, which looks the same there.
  later.push_back(&Shape("Drop", PrimitiveShape::Cylinder, {-1.5f, -2, 0}, Mat({1, 0, 1}), {0.5f, 0.5f, 0.5f}));
  later.push_back(&Shape("Drop2", PrimitiveShape::Cylinder, {1.5f, -2, 0},
                         later.back()->GetComponent<MeshRenderer>()->sharedMaterial(), {0.5f, 0.5f, 0.5f}));
  GameObject& dust = h.world.CreateObject("Dust");
  dust.transform().SetPosition({0, 2.5f, 0});
  dust.AddComponent<ParticleSystem>(StillParticleDef(1, {1, 1, 1, 1}));
  dust.AddComponent<ParticleSystemRenderer>().SetSharedMaterial(Mat({1, 1, 1, 0.7f}, false, true));
  later.push_back(&dust);
  GameObject& shards = h.world.CreateObject("Shards");
  shards.AddComponent<ParticleSystem>(StillParticleDef(0.5f, {0, 1, 1, 1}));
  auto& shardLook = shards.AddComponent<ParticleSystemRenderer>();
  shardLook.renderMode = ParticleRenderMode::Mesh;
  shardLook.meshShape = PrimitiveShape::Cube;
  shardLook.SetSharedMaterial(Mat({1, 1, 1, 0.9f}, false, true));
  later.push_back(&shards);
  for (GameObject* g : later) g->SetActive(false);

  h.Frame();
  const gl::SceneStats first = h.backend->renderer().sceneStats();
  EXPECT_GT(first.warmed, 0);
  const std::vector<uint8_t> shown = h.backend->lastFrame();
  h.Frame();
  EXPECT_EQ(h.backend->renderer().sceneStats().warmed, 0) << "each way is drawn once";
  EXPECT_TRUE(h.backend->lastFrame() == shown) << "the draws of no area showed";

  for (GameObject* g : later) g->SetActive(true);
  h.Frame();
  const gl::SceneStats& stats = h.backend->renderer().sceneStats();
  EXPECT_EQ(stats.programsBuilt, 0);
  EXPECT_EQ(stats.particles, 2);
  EXPECT_GE(stats.meshDraws, 5);
  EXPECT_EQ(stats.instancedDraws, 1);
  EXPECT_TRUE(Near(h.At(49, 78), {255, 0, 255})) << h.At(49, 78);
}
