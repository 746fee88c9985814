// Moving an object under another parent while keeping its world pose: the new local pose is
// worked out through the parent's position, rotation and scale. A change stamps the changed
// transform and walks its subtree, which follows every edit of the tree.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "tests/support/ExpectNear.h"

using namespace engine;

TEST(Transform, SetParentKeepingTheWorldPoseDividesByTheParentScaleAndAZeroAxisGivesZero) {
  struct Case {
    Vec3 parentScale;
    Vec3 localScale;
  };
  for (const Case& c : {Case{{2, 0.5f, 4}, {2, 6, 0.5f}}, Case{{2, 0, 4}, {2, 0, 0.5f}}}) {
    World world;
    world.scenes().CreateScene("Test");
    GameObject& parent = world.CreateObject("Parent");
    parent.transform().SetPositionAndRotation({1, 2, 3}, Euler(0, 90, 0));
    parent.transform().SetLocalScale(c.parentScale);
    GameObject& child = world.CreateObject("Child");
    // Level with the parent, so the parent's y scale (zero in one case) does not touch it.
    child.transform().SetPosition({5, 2, 0});
    child.transform().SetLocalScale({4, 3, 2});
    child.transform().SetParent(&parent.transform(), true);
    EXPECT_EQ(child.transform().parent(), &parent.transform());
    EXPECT_EQ(child.transform().localScale(), c.localScale) << c.parentScale.y;
    EXPECT_NEAR(glm::distance(child.transform().position(), Vec3(5, 2, 0)), 0.0f, 1e-5f) << c.parentScale.y;
    EXPECT_NEAR(std::abs(glm::dot(child.transform().rotation(), Quat(1, 0, 0, 0))), 1.0f, 1e-6f) << c.parentScale.y;
    EXPECT_NEAR(child.transform().localEulerAngles().y, 270.0f, 1e-3f) << c.parentScale.y;
  }
}

namespace {

std::vector<uint64_t> Stamps(const std::vector<GameObject*>& objects) {
  std::vector<uint64_t> out;
  for (GameObject* g : objects) out.push_back(g->transform().changeStamp());
  return out;
}

}  // namespace

TEST(Transform, AMoveStampsTheSubtreeInTreeOrderAndAMoveOfAnUnreadSubtreeStampsOnlyTheMovedOne) {
  World world;
  world.scenes().CreateScene("Test");
  GameObject& a = world.CreateObject("A");
  GameObject& b = world.CreateObject("B", &a.transform());
  GameObject& d = world.CreateObject("D", &b.transform());
  GameObject& c = world.CreateObject("C", &a.transform());
  GameObject& other = world.CreateObject("Other");
  for (GameObject* g : {&b, &c, &d}) g->transform().SetLocalPosition({0, 0, 1});
  (void)d.transform().position();
  (void)c.transform().position();
  (void)other.transform().position();
  const std::vector<GameObject*> all{&a, &b, &d, &c, &other};
  const std::vector<uint64_t> before = Stamps(all);

  a.transform().SetLocalPosition({5, 0, 0});
  std::vector<uint64_t> moved = Stamps(all);
  // Depth first, parent before children, siblings in order; a tree beside it keeps its stamp.
  EXPECT_GT(moved[0], before[0]);
  EXPECT_EQ(moved[1], moved[0] + 1);
  EXPECT_EQ(moved[2], moved[0] + 2);
  EXPECT_EQ(moved[3], moved[0] + 3);
  EXPECT_EQ(moved[4], before[4]);

  // Not read in between: the subtree is still dirty, so only A takes a new stamp.
  a.transform().SetLocalRotation(Euler(0, 90, 0));
  std::vector<uint64_t> again = Stamps(all);
  EXPECT_GT(again[0], moved[3]);
  EXPECT_EQ(std::vector<uint64_t>(again.begin() + 1, again.end()),
            std::vector<uint64_t>(moved.begin() + 1, moved.end()));
  testsupport::ExpectNear(d.transform().position(), {7, 0, 0});
  testsupport::ExpectNear(c.transform().position(), {6, 0, 0});
  testsupport::ExpectNear(d.transform().forward(), {1, 0, 0});
}

TEST(Transform, TheChangeWalkReachesExactlyTheCurrentChildrenAfterReorderReparentAndDestroy) {
  World world;
  world.scenes().CreateScene("Test");
  GameObject& p = world.CreateObject("P");
  GameObject& q = world.CreateObject("Q");
  std::vector<GameObject*> kids;
  for (const char* name : {"W", "X", "Y", "Z"}) {
    kids.push_back(&world.CreateObject(name, &p.transform()));
    kids.back()->transform().SetLocalPosition({0, 0, 1});
  }
  GameObject& under = world.CreateObject("UnderZ", &kids[3]->transform());
  kids[3]->transform().SetSiblingIndex(0);         // Z W X Y
  kids[2]->transform().SetParent(&q.transform());  // Y leaves: Z W X
  kids[0]->transform().SetSiblingIndex(2);         // Z X W
  world.DestroyImmediate(*kids[1]);                // X goes: Z W
  GameObject& added = world.CreateObject("V", &p.transform());
  added.transform().SetSiblingIndex(1);  // Z V W
  for (GameObject* g : {kids[3], &under, &added, kids[0], kids[2]}) (void)g->transform().position();
  const uint64_t yBefore = kids[2]->transform().changeStamp();

  p.transform().SetLocalPosition({0, 3, 0});
  const uint64_t s = p.transform().changeStamp();
  EXPECT_EQ(kids[3]->transform().changeStamp(), s + 1);  // Z
  EXPECT_EQ(under.transform().changeStamp(), s + 2);     // below Z
  EXPECT_EQ(added.transform().changeStamp(), s + 3);     // V
  EXPECT_EQ(kids[0]->transform().changeStamp(), s + 4);  // W
  EXPECT_EQ(kids[2]->transform().changeStamp(), yBefore);
  testsupport::ExpectNear(under.transform().position(), {0, 3, 1});
  testsupport::ExpectNear(kids[0]->transform().position(), {0, 3, 1});
  testsupport::ExpectNear(kids[2]->transform().position(), {0, 0, 1});
}

TEST(Transform, AWorldPoseComposesThroughAChainDeeperThanOneUpdateCollectsAtOnce) {
  World world;
  world.scenes().CreateScene("Test");
  GameObject& root = world.CreateObject("Root");
  Transform* leaf = &root.transform();
  constexpr int kDepth = 80;
  for (int i = 0; i < kDepth; ++i) {
    leaf = &world.CreateObject("Link", leaf).transform();
    leaf->SetLocalPosition({0, 0, 1});
  }
  root.transform().SetPositionAndRotation({2, 0, 0}, Euler(0, 90, 0));
  root.transform().SetLocalScale({1, 1, 0.5f});
  // Each link is one step along the root's scaled forward, which the turn points along +x.
  testsupport::ExpectNear(leaf->position(), {2 + 0.5f * kDepth, 0, 0}, 1e-3f);
  testsupport::ExpectNear(leaf->forward(), {1, 0, 0}, 1e-5f);
}
