/*
 * Loads scene files from the fixture folder into a World and inspects the live objects they
 * produce. Each load is requested through the SceneManager and takes effect when a frame runs, so
 * the tests call RunFrame before looking a scene up. They cover references between objects of a
 * scene, what survives a single load, and how a scene with a faulty object ends up.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/io/Resources.h"
#include "tests/engine/io/IoTestTypes.h"

using namespace engine;
using namespace iotest;

namespace {

class SceneLoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { RegisterIoTestTypes(); }
  World world{WorldConfig{.assetRoots = {FIXTURES}}};
  SceneManager& scenes() { return world.scenes(); }
};

}  // namespace

TEST_F(SceneLoad, ASceneFileBuildsLiveObjectsWhoseReferencesStartAtARootName) {
  ASSERT_TRUE(scenes().LoadScene("Home", LoadSceneMode::Single));
  EXPECT_EQ(scenes().GetSceneByName("Home"), nullptr);  // queued until the next frame
  world.RunFrame(1.0 / 60);
  Scene* home = scenes().GetSceneByName("Home");
  ASSERT_NE(home, nullptr);
  ASSERT_EQ(home->rootCount(), 3u);
  GameObject* gate = home->Find("Gate");  // a template instance as a root object
  ASSERT_NE(gate, nullptr);
  EXPECT_TRUE(gate->activeInHierarchy());
  IoLink* link = home->Find("Gameplay")->GetComponent<IoLink>();
  // The reference sits on one root and points below another, so it can be resolved only with the
  // whole scene in view, not from the link's own object.
  EXPECT_EQ(link->target.Get(), home->Find("Ui/Panel"));
  EXPECT_EQ(link->mover.Get(), gate->GetComponent<IoMover>());
  // Invoking the click from code shows that the listener stored in the file is bound to the live
  // counter on another root.
  home->Find("Ui")->GetComponent<IoButton>()->onClick.Invoke();
  EXPECT_EQ(home->Find("Gameplay")->GetComponent<IoCounter>()->hits, 1);
}

TEST_F(SceneLoad, ASingleLoadReplacesTheLoadedScenesButNotPersistentObjects) {
  scenes().LoadScene("Home", LoadSceneMode::Single);
  world.RunFrame(1.0 / 60);
  Ref<GameObject> gameplay = scenes().GetSceneByName("Home")->Find("Gameplay");
  Ref<GameObject> ui = scenes().GetSceneByName("Home")->Find("Ui");
  // Marked while Home is still loaded; the single load further down is what puts the mark to use.
  MarkPersistent(*gameplay);

  scenes().LoadScene("Shop", LoadSceneMode::Additive);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(scenes().sceneCount(), 2);
  EXPECT_TRUE(ui);

  scenes().LoadScene("Shop", LoadSceneMode::Single);
  world.RunFrame(1.0 / 60);
  ASSERT_EQ(scenes().sceneCount(), 1);
  EXPECT_EQ(scenes().GetSceneAt(0).name(), "Shop");
  EXPECT_NE(scenes().GetSceneAt(0).Find("ShopRoot"), nullptr);
  EXPECT_FALSE(ui);
  ASSERT_TRUE(gameplay);
  // The object has changed scene, so its scene pointer does not refer to the Home that has ended.
  EXPECT_EQ(gameplay->scene(), &scenes().persistentScene());
  EXPECT_TRUE(gameplay->activeInHierarchy());
}

TEST_F(SceneLoad, ASceneWithABadObjectLoadsNoneOfItsObjects) {
  LogCapture cap;
  // An unknown name is refused at once, while Broken is accepted and fails later, when it is
  // loaded. A true result therefore means queued, not loaded.
  EXPECT_FALSE(scenes().LoadScene("Nowhere", LoadSceneMode::Single));
  ASSERT_TRUE(scenes().LoadScene("Broken", LoadSceneMode::Single));
  world.RunFrame(1.0 / 60);
  // The path in the message counts from zero: second object, its first component, the field
  // "target".
  EXPECT_TRUE(cap.Has(LogLevel::Error,
                      "Scenes/Broken.json: /objects/1/components/0/target: \"Nowhere/X\" names no object "
                      "in this scene (no root object \"Nowhere\")"));
  // The scene itself still exists and can be found by name; it just has no roots, not even the
  // object listed before the faulty one.
  Scene* broken = scenes().GetSceneByName("Broken");
  ASSERT_NE(broken, nullptr);
  EXPECT_EQ(broken->rootCount(), 0u);
}
