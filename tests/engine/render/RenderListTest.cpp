/*
 * Checks how the drawable things of a World are gathered and in which order a camera draws them.
 * Each test fills the fixture's World, then calls Collect, which fills separate arrays of meshes,
 * texts, particles and cameras. DrawOrder then yields references into those arrays for one camera,
 * and the fixture turns them into object names that can be compared. Changes to the World must
 * therefore come before Collect.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Primitive.h"
#include "engine/render/RenderList.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TextMesh.h"

using namespace engine;

namespace {

// The test framework makes a new fixture for each test, so no objects or settings carry over. The
// World owns the camera; the pointer only refers to it.
class RenderListTest : public ::testing::Test {
 protected:
  RenderListTest() {
    world.scenes().CreateScene("Test");
    camera = &world.CreateObject("Cam").AddComponent<Camera>();
    camera->gameObject().SetTag("MainCamera");
    // Distances in the tests count from z = -10, looking along +Z.
    camera->transform().SetPosition({0, 0, -10});
  }
  MeshRenderer& Cube(const std::string& name, const Vec3& pos, Material* mat = nullptr) {
    GameObject& g = world.CreateObject(name);
    g.transform().SetPosition(pos);
    g.AddComponent<Primitive>();
    // The renderer was not added here: adding the Primitive brings it along.
    auto* r = g.GetComponent<MeshRenderer>();
    if (mat) r->SetSharedMaterial(mat);
    return *r;
  }
  Material* Mat(bool transparent) {
    auto m = std::make_unique<Material>();
    m->transparent = transparent;
    // Adopt takes ownership, so callers must not delete the returned pointer.
    return world.resources().Adopt(std::move(m));
  }
  std::vector<std::string> Order(const RenderList& list, const RenderCamera& cam) {
    std::vector<DrawRef> refs;
    list.DrawOrder(cam, refs);
    std::vector<std::string> names;
    // An index is valid only in the array of its own kind. A name appears once for each item, so
    // an object with two drawn sub-meshes is listed twice.
    for (const DrawRef& r : refs) {
      if (r.kind == DrawKind::Mesh) names.push_back(list.meshes()[r.index].renderer->gameObject().name());
      if (r.kind == DrawKind::Text) names.push_back(list.texts()[r.index].text->gameObject().name());
      if (r.kind == DrawKind::Particles) names.push_back(list.particles()[r.index].system->gameObject().name());
    }
    return names;
  }
  World world;
  Camera* camera = nullptr;
};

}  // namespace

TEST_F(RenderListTest, CollectsWhatIsActiveAndEnabledWithCamerasByDepthLightsAndFog) {
  Cube("Shown", {0, 0, 0});
  Cube("Hidden", {1, 0, 0}).gameObject().SetActive(false);
  Cube("Disabled", {2, 0, 0}).SetEnabled(false);
  // A renderer without a mesh must give no item.
  world.CreateObject("NoMesh").AddComponent<MeshRenderer>();
  Camera& overlay = world.CreateObject("Overlay").AddComponent<Camera>();
  overlay.depth = 5;
  Camera& back = world.CreateObject("Back").AddComponent<Camera>();
  // The cameras are created in the order main, 5, -1 and must come out as -1, main, 5, so the
  // order of creation cannot pass for sorting.
  back.depth = -1;
  world.CreateObject("Sun").AddComponent<Light>().intensity = 1.2f;
  world.renderSettings().fog = true;
  world.renderSettings().fogEndDistance = 150;

  RenderList list;
  list.Collect(world);
  ASSERT_EQ(list.meshes().size(), 1u);
  EXPECT_EQ(list.meshes()[0].renderer->gameObject().name(), "Shown");
  // No material was set on this cube, so the item carries the default one instead of null.
  EXPECT_EQ(list.meshes()[0].material, &Material::Default());
  ASSERT_EQ(list.cameras().size(), 3u);
  EXPECT_EQ(list.cameras()[0].camera, &back);
  EXPECT_EQ(list.cameras()[1].camera, camera);
  EXPECT_EQ(list.cameras()[2].camera, &overlay);
  ASSERT_NE(list.mainLight(), nullptr);
  EXPECT_FLOAT_EQ(list.mainLight()->intensity, 1.2f);
  EXPECT_TRUE(list.settings().fog);
  EXPECT_FLOAT_EQ(list.settings().fogEndDistance, 150.0f);
}

TEST_F(RenderListTest, DrawOrderPutsOpaqueFrontToBackThenTransparentBackToFront) {
  Material* glass = Mat(true);
  Cube("FarSolid", {0, 0, 20});
  Cube("NearSolid", {0, 0, 2});
  Cube("NearGlass", {0, 0, 3}, glass);
  Cube("FarGlass", {0, 0, 15}, glass);
  Cube("Behind", {0, 0, -30});
  // This cube and the one before it lie outside the view: one is 20 units behind the camera, the
  // other 500 to the side at a depth of 10. Neither may appear in the order.
  Cube("OffToTheSide", {500, 0, 0});

  RenderList list;
  list.Collect(world);
  // Depths from the camera are 12 and 30 for the solids, 13 and 25 for the glass. Solids go
  // nearest first, so hidden pixels can be rejected early; glass goes farthest first, because
  // blending needs what lies behind it to be drawn already.
  EXPECT_EQ(Order(list, list.cameras()[0]),
            (std::vector<std::string>{"NearSolid", "FarSolid", "FarGlass", "NearGlass"}));
}

TEST_F(RenderListTest, SubMeshesTextsAndParticlesBecomeItemsAndTheCullingMaskFilters) {
  // A two-part mesh draws each part with its own slot.
  GameObject& road = world.CreateObject("Road");
  auto mesh = std::make_unique<Mesh>();
  mesh->vertices = {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {1, 0, 1}};
  // The empty middle part must give no item, yet the last part keeps its index 2.
  mesh->subMeshes = {{0, 1, 2}, {}, {1, 3, 2}};
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  road.AddComponent<MeshFilter>().SetSharedMesh(world.resources().Adopt(std::move(mesh)));
  Material* top = Mat(false);
  Material* side = Mat(false);
  road.AddComponent<MeshRenderer>().SetSharedMaterials({top, side, side});

  GameObject& label = world.CreateObject("Label");
  label.AddComponent<TextMesh>().text = "X3";
  // Calling material() gives this renderer its own copy, so the half alpha stays off the default
  // material. It must then show up in the text item's colour.
  label.AddComponent<MeshRenderer>().material()->color = {1, 1, 1, 0.5f};
  GameObject& quiet = world.CreateObject("Quiet");
  quiet.AddComponent<TextMesh>().text = "hidden by its renderer";
  quiet.AddComponent<MeshRenderer>().SetEnabled(false);

  ParticleSystem& fx = world.CreateObject("Dust").AddComponent<ParticleSystem>();
  // Layer 8 is bit 8 of a camera's culling mask, which is cleared below.
  fx.gameObject().SetLayer(8);
  // Particles appear only as time passes, so this has to run before Collect.
  world.RunSeconds(0.25);  // the default rate of 10 a second has emitted a couple

  RenderList list;
  list.Collect(world);
  ASSERT_EQ(list.meshes().size(), 2u);
  EXPECT_EQ(list.meshes()[0].subMesh, 0u);
  EXPECT_EQ(list.meshes()[0].material, top);
  EXPECT_EQ(list.meshes()[1].subMesh, 2u);
  EXPECT_EQ(list.meshes()[1].material, side);
  ASSERT_EQ(list.texts().size(), 1u);
  EXPECT_FLOAT_EQ(list.texts()[0].color.a, 0.5f);
  ASSERT_EQ(list.particles().size(), 1u);

  // A copy, so changing its mask leaves the camera in the list alone.
  RenderCamera cam = list.cameras()[0];
  // Two road parts, the label and the dust make four; without layer 8 three remain.
  EXPECT_EQ(Order(list, cam).size(), 4u);
  cam.cullingMask &= ~(1u << 8);
  std::vector<std::string> names = Order(list, cam);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Dust"), 0);
  EXPECT_EQ(names.size(), 3u);
}
