#include <gtest/gtest.h>

#include "RenderHarness.h"
#include "engine/core/GameObject.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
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
      {FogMode::Linear, 20, 40, 0, 5, {255, 0, 0}},       // nearer than the start: untouched
      {FogMode::Linear, 20, 40, 0, 60, {0, 255, 0}},      // beyond the end: all fog
      {FogMode::Linear, 0, 40, 0, 20, {128, 128, 0}},     // half way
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
    EXPECT_TRUE(Near(Centre(), c.expect, 8)) << "mode " << static_cast<int>(c.mode) << " at " << c.distance << ": "
                                             << Centre();
  }
}
