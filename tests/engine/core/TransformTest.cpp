// Moving an object under another parent while keeping its world pose: the new local pose is
// worked out through the parent's position, rotation and scale.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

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
