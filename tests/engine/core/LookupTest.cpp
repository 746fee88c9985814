// Component lookups: depth first, parent before children, siblings in order, "under" including
// the object itself, inactive objects only when asked for; world-wide searches across screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

struct Mark : Component {
  ENGINE_COMPONENT(Mark)
 public:
  explicit Mark(std::string n) : name(std::move(n)) {}
  std::string name;
};

std::vector<std::string> Names(const std::vector<Mark*>& marks) {
  std::vector<std::string> out;
  for (const Mark* m : marks) out.push_back(m->name);
  return out;
}

// root(r) -> a(a) -> a1(a1, a1b); root -> b (inactive, b) -> b1(b1); root -> c(c, disabled)
class LookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.scenes().CreateScene("Test");
    root = &world.CreateObject("Root");
    root->AddComponent<Mark>("r");
    a = &world.CreateObject("A", &root->transform());
    a->AddComponent<Mark>("a");
    a1 = &world.CreateObject("A1", &a->transform());
    a1->AddComponent<Mark>("a1");
    a1->AddComponent<Mark>("a1b");
    b = &world.CreateObject("B", &root->transform());
    b->AddComponent<Mark>("b");
    b1 = &world.CreateObject("B1", &b->transform());
    b1->AddComponent<Mark>("b1");
    b->SetActive(false);
    GameObject& c = world.CreateObject("C", &root->transform());
    c.AddComponent<Mark>("c").SetEnabled(false);
  }
  World world;
  GameObject *root = nullptr, *a = nullptr, *a1 = nullptr, *b = nullptr, *b1 = nullptr;
};

}  // namespace

TEST_F(LookupTest, BelowAnObjectTheOrderIsDepthFirstAndInactiveObjectsOnlyWhenAsked) {
  using L = std::vector<std::string>;
  EXPECT_EQ(Names(root->GetComponentsInChildren<Mark>()), (L{"r", "a", "a1", "a1b", "c"}));
  EXPECT_EQ(Names(root->GetComponentsInChildren<Mark>(true)), (L{"r", "a", "a1", "a1b", "b", "b1", "c"}));
  EXPECT_EQ(Names(b->GetComponentsInChildren<Mark>()), L{});
  EXPECT_EQ(Names(b->GetComponentsInChildren<Mark>(true)), (L{"b", "b1"}));
  EXPECT_EQ(b1->GetComponentInChildren<Mark>(), nullptr);
  EXPECT_EQ(b1->GetComponentInChildren<Mark>(true)->name, "b1");
  EXPECT_EQ(a1->GetComponentInParent<Mark>()->name, "a1");  // "above" includes the object itself
  EXPECT_EQ(b1->GetComponentInParent<Mark>(true)->name, "b1");
  EXPECT_EQ(b1->GetComponentInParent<Mark>()->name, "r");  // the inactive ones are passed over
  EXPECT_EQ(Names(a1->GetComponents<Mark>()), (L{"a1", "a1b"}));
}

TEST_F(LookupTest, AWorldSearchFindsActiveEnabledComponentsUnlessInactiveOnesAreAsked) {
  root->GetComponent<Mark>()->SetEnabled(false);
  a->SetActive(false);
  EXPECT_EQ(world.FindObjectOfType<Mark>(), nullptr);  // only c is left, and it is disabled
  EXPECT_EQ(world.FindObjectOfType<Mark>(true)->name, "r");
  a->SetActive(true);
  EXPECT_EQ(world.FindObjectOfType<Mark>()->name, "a");
  // A later screen and the persistent objects come after the first screen.
  world.scenes().CreateScene("Second");
  root->SetActive(false);
  GameObject& kept = world.CreateObject("Kept");
  kept.AddComponent<Mark>("kept");
  MarkPersistent(kept);
  EXPECT_EQ(world.FindObjectOfType<Mark>()->name, "kept");
}
