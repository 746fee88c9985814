/*
 * Checks which Material a MeshRenderer draws with and who owns it. A shared material is set from
 * outside and may serve many renderers; asking for material() puts a private copy in the slot, and
 * later calls return that copy. The tests follow such copies through replacement, instantiation
 * and destruction, then cover several slots and none. The last test loads materials from JSON
 * files and needs no fixture, because it makes a World with its own asset folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

using namespace engine;

namespace {

// Each test gets a new World, with a scene ready for its objects.
class RendererTest : public ::testing::Test {
 protected:
  RendererTest() { world.scenes().CreateScene("Test"); }
  // The World's resources own the material; the returned pointer is for use, not for deletion.
  Material* Adopt(Color c) {
    auto m = std::make_unique<Material>();
    m->color = c;
    return world.resources().Adopt(std::move(m));
  }
  World world;
};

}  // namespace

TEST_F(RendererTest, MaterialGivesEachRendererItsOwnCopyAndLeavesTheSharedOneAlone) {
  Material* shared = Adopt({0, 0, 1, 1});
  MeshRenderer& a = world.CreateObject("A").AddComponent<MeshRenderer>();
  MeshRenderer& b = world.CreateObject("B").AddComponent<MeshRenderer>();
  a.SetSharedMaterial(shared);
  b.SetSharedMaterial(shared);

  Material* own = a.material();
  // Stops here if no copy was made, since the next line would then change the shared material.
  ASSERT_NE(own, shared);
  own->color.a = 0.25f;
  EXPECT_EQ(shared->color, Color(0, 0, 1, 1));
  EXPECT_EQ(own->color, Color(0, 0, 1, 0.25f));
  EXPECT_EQ(a.sharedMaterial(), own);  // the renderer now draws with its copy
  EXPECT_EQ(a.material(), own);        // and keeps using the same one
  EXPECT_EQ(b.sharedMaterial(), shared);

  // A new shared material set later gets a fresh copy on the next request.
  Material* other = Adopt({1, 0, 0, 1});
  // Setting a shared material replaces the private copy in the slot, so the next request has to
  // copy again, this time from the red one.
  a.SetSharedMaterial(other);
  Material* own2 = a.material();
  EXPECT_NE(own2, own);
  EXPECT_NE(own2, other);
  EXPECT_EQ(own2->color, Color(1, 0, 0, 1));
}

TEST_F(RendererTest, ACopiedRendererMakesItsOwnInstanceToo) {
  MeshRenderer& a = world.CreateObject("A").AddComponent<MeshRenderer>();
  a.material()->color = {0, 1, 0, 1};
  GameObject& copy = world.Instantiate(a.gameObject());
  MeshRenderer* b = copy.GetComponent<MeshRenderer>();
  ASSERT_NE(b, nullptr);
  // Right after copying, both renderers refer to the same instance. It belongs to the first, so
  // the second must make its own before it is changed, or the yellow would show on both.
  EXPECT_EQ(b->sharedMaterial(), a.sharedMaterial());
  b->material()->color = {1, 1, 0, 1};
  EXPECT_EQ(a.material()->color, Color(0, 1, 0, 1));
}

TEST_F(RendererTest, AnInstanceLivesAsLongAsARendererDrawsWithIt) {
  MeshRenderer& a = world.CreateObject("A").AddComponent<MeshRenderer>();
  // This Ref watches without keeping the material alive: it reads null once the material is
  // destroyed.
  Ref<Material> own(a.material());
  GameObject& copy = world.Instantiate(a.gameObject());
  world.DestroyImmediate(a.gameObject());
  ASSERT_NE(own.Get(), nullptr);  // the copy still draws with it
  EXPECT_EQ(copy.GetComponent<MeshRenderer>()->sharedMaterial(), own.Get());
  world.DestroyImmediate(copy);
  EXPECT_EQ(own.Get(), nullptr);  // gone with the last renderer, not kept by the World

  // A slot's earlier copy goes once the renderer has replaced it.
  MeshRenderer& c = world.CreateObject("C").AddComponent<MeshRenderer>();
  Ref<Material> first(c.material());
  c.SetSharedMaterial(Adopt({1, 0, 0, 1}));
  // Called only for its effect of putting a new copy in the slot. The check follows both steps, so
  // it does not tell which of them frees the old copy.
  c.material();
  EXPECT_EQ(first.Get(), nullptr);
}

TEST_F(RendererTest, EveryMaterialSlotCanBeMadeOwnAndMissingSlotsDrawWithTheLastOne) {
  Material* first = Adopt({1, 0, 0, 1});
  Material* second = Adopt({0, 1, 0, 1});
  MeshRenderer& r = world.CreateObject("Balloon").AddComponent<MeshRenderer>();
  r.SetSharedMaterials({first, second});
  EXPECT_EQ(&r.MaterialForSubMesh(1), second);
  // Only slots 0 and 1 exist, so index 5 falls back to slot 1.
  EXPECT_EQ(&r.MaterialForSubMesh(5), second);
  // Copies every slot at once. The pointers are those the renderer now draws with, so writing
  // through them changes its look but not the two originals.
  std::vector<Material*> own = r.materials();
  ASSERT_EQ(own.size(), 2u);
  for (Material* m : own) m->color.a = 0.5f;
  EXPECT_EQ(first->color.a, 1.0f);
  EXPECT_EQ(second->color.a, 1.0f);
  EXPECT_EQ(r.MaterialForSubMesh(1).color, Color(0, 1, 0, 0.5f));
  // Without any material a renderer draws with the default one.
  MeshRenderer& bare = world.CreateObject("Bare").AddComponent<MeshRenderer>();
  EXPECT_EQ(&bare.MaterialForSubMesh(0), &Material::Default());
}

TEST(MaterialAsset, LoadsFromASettingsAssetAndReportsBadFields) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("blobway-render-material-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "Materials");
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // World reads it.
  std::ofstream(dir / "Materials" / "Glass.json")
      << R"({"format": 1, "type": "Material", "color": [0.2, 0.4, 0.6, 0.5], "transparent": true,
            "lit": false, "rim": 0.3, "emission": [0.1, 0.1, 0.1]})";
  std::ofstream(dir / "Materials" / "Bad.json") << R"({"format": 1, "type": "Material", "rim": "strong"})";
  {
    // The inner block ends the World before its asset folder is deleted. Assets are named relative
    // to that folder, without the extension.
    World w(WorldConfig{.assetRoots = {dir.string()}});
    Material* glass = w.resources().Load<Material>("Materials/Glass");
    ASSERT_NE(glass, nullptr);
    EXPECT_EQ(glass->color, Color(0.2f, 0.4f, 0.6f, 0.5f));
    EXPECT_TRUE(glass->transparent);
    EXPECT_FALSE(glass->lit);
    EXPECT_FLOAT_EQ(glass->rim, 0.3f);
    // The file sets no queue; it follows from the transparent flag.
    EXPECT_EQ(glass->queue(), Material::TRANSPARENT_QUEUE);

    LogCapture cap;
    // One field of the wrong type rejects the whole asset, and the report must name both the file
    // and the field.
    EXPECT_EQ(w.resources().Load<Material>("Materials/Bad"), nullptr);
    EXPECT_EQ(cap.CountContaining("Materials/Bad.json"), 1);
    EXPECT_EQ(cap.CountContaining("rim"), 1);
  }
  std::filesystem::remove_all(dir);
}
