// Layers and the layer-collision matrix, overlap queries, the locality of a step (moved
// colliders are the only ones re-tested) and the registered collider types.
#include <set>

#include "PhysicsTestSupport.h"
#include "engine/core/Log.h"
#include "engine/io/Resources.h"

namespace physics_test {
namespace {

using PhysicsLayers = PhysicsFixture;

TEST_F(PhysicsLayers, TheMatrixKeepsLayersApartAndRejoiningThemStartsTheContact) {
  GameObject& zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  GameObject& ball = MakeSphere("Ball", {0, 0, 0}, 0.5f, false);
  zone.SetLayer(10);
  ball.SetLayer(9);
  physics().SetLayersCollide(10, 9, false);
  EXPECT_FALSE(physics().LayersCollide(9, 10));
  EXPECT_TRUE(physics().LayersCollide(9, 9));
  Step();
  EXPECT_TRUE(Take().empty());
  physics().SetLayersCollide(9, 10, true);
  Step();  // nothing moved, yet the pair is tested again
  EXPECT_EQ(TakeSorted(), (Events{"Ball enter Zone", "Zone enter Ball"}));
}

TEST_F(PhysicsLayers, MovingAnUnmovedObjectToAnIgnoredLayerEndsItsContact) {
  GameObject& zone = MakeBox("Zone", {0, 0, 0}, {2, 2, 2}, true);
  MakeSphere("Ball", {0, 0, 0}, 0.5f, false);
  physics().SetLayersCollide(0, 11, false);
  Step(2);
  Take();
  zone.SetLayer(11);
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"Ball exit Zone", "Zone exit Ball"}));
}

TEST_F(PhysicsLayers, LayersOutsideTheMatrixAreRefused) {
  LogCapture cap;
  physics().SetLayersCollide(3, 32, false);
  EXPECT_EQ(cap.CountContaining("layers must be 0..31, got 3 and 32"), 1);
  EXPECT_TRUE(physics().LayersCollide(3, 32));
}

class PhysicsQueries : public PhysicsFixture {
 protected:
  void SetUp() override {
    PhysicsFixture::SetUp();
    MakeBox("A", {0, 0, 0}, {1, 1, 1}, true).SetLayer(8);
    MakeSphere("B", {3, 0, 0}, 0.5f, false).SetLayer(9);
    GameObject& c = MakeBox("C", {0, 0, 3}, {2, 2, 2}, false);
    c.SetLayer(9);
    c.transform().SetEulerAngles({0, 45, 0});
  }
  static std::set<std::string> Names(const std::vector<Collider*>& found) {
    std::set<std::string> out;
    for (Collider* c : found) out.insert(c->gameObject().name());
    return out;
  }
};

TEST_F(PhysicsQueries, SpheresAndBoxesFindTheCollidersTheyOverlapOnTheAskedLayers) {
  const LayerMask only9{1u << 9};
  using Names = std::set<std::string>;
  EXPECT_EQ(this->Names(physics().OverlapSphere({0, 0, 0}, 0.1f)), (Names{"A"}));
  // A's face is 1 away and B's surface 1.0 away from (1.5, 0, 0).
  EXPECT_EQ(this->Names(physics().OverlapSphere({1.5f, 0, 0}, 1.1f)), (Names{"A", "B"}));
  EXPECT_EQ(this->Names(physics().OverlapSphere({1.5f, 0, 0}, 0.9f)), (Names{}));
  EXPECT_EQ(this->Names(physics().OverlapSphere({1.5f, 0, 0}, 1.1f, only9)), (Names{"B"}));
  EXPECT_EQ(this->Names(physics().OverlapSphere({1.5f, 0, 0}, 1.1f, Physics::ALL_LAYERS, false)), (Names{"B"}));
  // C is turned 45 degrees: (1.2, 0, 4.2) is inside its bounds but outside the box.
  EXPECT_EQ(this->Names(physics().OverlapBox({1.2f, 0, 4.2f}, Vec3(0.05f))), (Names{}));
  EXPECT_EQ(this->Names(physics().OverlapBox({0.5f, 0, 3}, Vec3(0.05f))), (Names{"C"}));
  // A long thin box along z reaches A and C; turned a quarter about y it lies along x and
  // reaches only C's nearest corner (at z = 3 - sqrt 2).
  EXPECT_EQ(this->Names(physics().OverlapBox({0, 0, 1.55f}, {0.1f, 0.1f, 1.6f})), (Names{"A", "C"}));
  EXPECT_EQ(this->Names(physics().OverlapBox({0, 0, 1.55f}, {0.1f, 0.1f, 1.6f}, Euler(0, 90, 0))), (Names{"C"}));
}

TEST_F(PhysicsQueries, QueriesSeeCollidersWhereTheyAreNowNotAtTheLastStep) {
  Step();
  GameObject& b = *world.scenes().activeScene().Find("B");
  b.transform().SetPosition({20, 0, 0});
  EXPECT_EQ(this->Names(physics().OverlapSphere({20, 0, 0}, 0.1f)), (std::set<std::string>{"B"}));
  // The query's refresh does not hide the move from the next step.
  MakeBox("Wall", {20, 0, 0}, {1, 1, 1}, true);
  Step();
  EXPECT_EQ(TakeSorted(), (Events{"B enter Wall", "Wall enter B"}));
}

// ---- locality ----

class PhysicsLocality : public PhysicsFixture {
 protected:
  // 1,000 boxes on a 10 x 100 grid two units apart that never move, and one moving part.
  void SetUp() override {
    PhysicsFixture::SetUp();
    for (int i = 0; i < 1000; ++i) {
      GameObject& g = world.CreateObject("Static");
      g.transform().SetPosition({(i % 10) * 2.0f, 0, (i / 10) * 2.0f});
      g.AddComponent<BoxCollider>().SetIsTrigger(true);
    }
    part = &MakeSphere("Part", {1, 0, 1}, 0.4f, false);
    Step();
  }
  GameObject* part = nullptr;
};

TEST_F(PhysicsLocality, AStepWithOneMovingColliderTestsOnlyItsNeighbours) {
  EXPECT_EQ(physics().lastStep().moved, 1001);
  EXPECT_EQ(physics().colliderCount(), 1001);
  for (int s = 0; s < 20; ++s) {
    part->transform().SetPosition({1.0f + s * 0.37f, 0, 1.0f + s * 1.9f});
    Step();
    const PhysicsStepStats& st = physics().lastStep();
    EXPECT_EQ(st.moved, 1);
    EXPECT_EQ(st.treeQueries, 1);
    // A body piece 0.8 wide among boxes 1 wide and 2 apart can reach at most four of them.
    EXPECT_LE(st.shapeTests, 4) << "step " << s;
  }
  Step();
  EXPECT_EQ(physics().lastStep().moved, 0);
  EXPECT_EQ(physics().lastStep().treeQueries, 0);
}

TEST_F(PhysicsLocality, ThePartTouchesTheBoxesUnderItAsItCrossesTheGrid) {
  Take();
  int entered = 0;
  for (int s = 1; s <= 40; ++s) {
    part->transform().SetPosition({0.5f, 0, 1.0f + s * 0.5f});
    Step();
    for (auto& e : Take())
      if (e == "Part enter Static") ++entered;
  }
  // Going from z = 1 to z = 21 at x = 0.5 the part (radius 0.4) passes through the boxes of
  // column x = 0 at z = 2, 4, ..., 20 and never reaches column x = 2 (which starts at 1.5).
  EXPECT_EQ(entered, 10);
}

TEST(PhysicsTypes, CollidersLoadFromTemplatesByTheirAssetNamesAndWorkOnceInstanced) {
  World world{WorldConfig{.assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/tests/engine/physics/fixtures"}}};
  world.scenes().CreateScene("Test");
  GameObject* column = world.resources().LoadTemplate("Elements/Column");
  ASSERT_NE(column, nullptr);
  auto* box = column->GetComponent<BoxCollider>();
  auto* probe = column->Find("Probe")->GetComponent<SphereCollider>();
  ASSERT_TRUE(box && probe);
  EXPECT_EQ(box->center(), Vec3(0, 1.5f, 0));
  EXPECT_EQ(box->size(), Vec3(1, 3, 1));
  EXPECT_TRUE(box->isTrigger());
  EXPECT_EQ(probe->center(), Vec3(0, 0.5f, 0));
  EXPECT_FLOAT_EQ(probe->radius(), 0.25f);
  EXPECT_FALSE(probe->isTrigger());
  EXPECT_FALSE(box->registered());  // templates are never live

  GameObject& live = Instantiate(*column);
  auto* liveProbe = live.Find("Probe")->GetComponent<SphereCollider>();
  liveProbe->SetEnabled(true);
  world.RunFrame(0.02);
  // The probe's sphere sits at 3.3 with radius 0.25, above the column's top at 3.
  EXPECT_EQ(world.physics().contactCount(), 0);
  liveProbe->SetCenter({0, 0.4f, 0});
  world.RunFrame(0.02);
  EXPECT_TRUE(world.physics().IsTouching(*live.GetComponent<BoxCollider>(), *liveProbe));
}

}  // namespace
}  // namespace physics_test
