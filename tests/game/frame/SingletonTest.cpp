/*
 * Pins down the life of a Singleton component. Instance() answers an active component already in
 * the world or else creates one on a persistent object; after that object is destroyed, or the
 * world has quit, it answers null and logs a warning. Existing() looks without creating and
 * without warning. The state belongs to a world's lifetime, so a new world starts afresh. The last
 * test covers DontDestroy, which keeps an ordinary object tree alive across an unload.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/frame/DontDestroy.h"
#include "game/frame/Singleton.h"

using engine::LogLevel;

namespace {

// Adds nothing to the base, so whatever the tests see comes from Singleton itself.
struct Probe : Singleton<Probe> {
  ENGINE_COMPONENT(Probe)
};

// Asks for its own instance while being created, as managers that wire themselves up do.
struct SelfAsking : Singleton<SelfAsking> {
  ENGINE_COMPONENT(SelfAsking)
 public:
  void Awake() override { seenInAwake = Instance(); }
  SelfAsking* seenInAwake = nullptr;
};

// The tests look for this text, so a change of wording in Singleton has to be repeated here.
const char* const kProbeGone = "[Singleton] Instance 'Probe' already destroyed. Returning null.";

// Counts components rather than objects, so two Probes on one object would be noticed as well.
int CountProbes(engine::World& w) {
  int n = 0;
  w.ForEachObject([&](engine::GameObject& g) { n += static_cast<int>(g.GetComponents<Probe>().size()); });
  return n;
}

class SingletonTest : public ::testing::Test {
 protected:
  // Gives CreateObject a scene to put its objects in; the tests tell it from the persistent scene
  // by its name.
  SingletonTest() { world.scenes().CreateScene("Level"); }
  engine::World world;
};

}  // namespace

TEST(SingletonLoadTest, FirstAccessCreatesOneNamedPersistentObjectThatSurvivesTheNextScreenLoad) {
  engine::WorldConfig cfg;
  cfg.assetRoots = {std::string(BLOBWAY_SOURCE_DIR) + "/tests/game/frame/fixtures"};
  engine::World world(cfg);
  world.scenes().CreateScene("Level");
  Probe* first = Probe::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "Probe (Singleton)");
  EXPECT_EQ(first->gameObject().scene(), &world.scenes().persistentScene());

  ASSERT_TRUE(world.scenes().LoadScene("Empty", engine::LoadSceneMode::Single));
  world.RunFrame(1.0 / 60);
  // Shows that the single-mode load really dropped the old scene; if it had stayed, surviving
  // would prove nothing.
  ASSERT_EQ(world.scenes().GetSceneByName("Level"), nullptr);

  engine::Ref<Probe> kept(first);
  ASSERT_TRUE(kept);
  EXPECT_EQ(Probe::Instance(), first);
  EXPECT_EQ(CountProbes(world), 1);
}

TEST_F(SingletonTest, AManagerPlacedInAScreenIsFoundAndNotDuplicated) {
  engine::GameObject& placed = world.CreateObject("Managers");
  Probe& probe = placed.AddComponent<Probe>();

  EXPECT_EQ(Probe::Instance(), &probe);
  EXPECT_EQ(Probe::Instance(), &probe);
  EXPECT_EQ(CountProbes(world), 1);
  EXPECT_EQ(placed.name(), "Managers");
  EXPECT_EQ(placed.scene()->name(), "Level");  // found, so not moved to the persistent scene
}

TEST_F(SingletonTest, AnInactivePlacedManagerIsNotFoundSoANewOneIsCreated) {
  engine::GameObject& placed = world.CreateObject("Managers");
  placed.AddComponent<Probe>();
  // Instance() passes over inactive objects, so the placed Probe stays where it is and a second
  // one appears beside it. The name checked below tells which of the two was answered.
  placed.SetActive(false);

  Probe* p = Probe::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject().name(), "Probe (Singleton)");
}

TEST_F(SingletonTest, AfterItsObjectIsDestroyedEveryAccessWarnsAndAnswersNone) {
  Probe* p = Probe::Instance();
  engine::Destroy(p->gameObject());
  // Destroy takes effect by the end of a frame, so one has to run before the instance counts as
  // gone.
  world.RunFrame(1.0 / 60);

  engine::LogCapture cap;
  EXPECT_EQ(Probe::Instance(), nullptr);
  EXPECT_EQ(Probe::Instance(), nullptr);
  EXPECT_EQ(cap.Count(LogLevel::Warning, kProbeGone), 2);
  EXPECT_EQ(CountProbes(world), 0);  // not re-created
}

TEST_F(SingletonTest, ExistingNeverCreatesAndGoesQuietOnceTheManagerIsDestroyed) {
  // Open for the whole test, so a warning from any of the Existing() calls, before or after the
  // destruction, would be counted.
  engine::LogCapture cap;
  EXPECT_EQ(Probe::Existing(), nullptr);
  EXPECT_EQ(CountProbes(world), 0);
  Probe* p = Probe::Instance();
  EXPECT_EQ(Probe::Existing(), p);
  engine::Destroy(p->gameObject());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Probe::Existing(), nullptr);
  EXPECT_EQ(CountProbes(world), 0);
  EXPECT_EQ(cap.Count(LogLevel::Warning, kProbeGone), 0);
}

TEST_F(SingletonTest, AfterQuitAccessWarnsAndAnswersNone) {
  Probe::Instance();
  world.Quit();
  // Opened after Quit, so the count covers this one access.
  engine::LogCapture cap;
  EXPECT_EQ(Probe::Instance(), nullptr);
  EXPECT_EQ(cap.Count(LogLevel::Warning, kProbeGone), 1);
}

TEST_F(SingletonTest, AccessFromTheManagersOwnAwakeAnswersTheObjectBeingCreated) {
  SelfAsking* s = SelfAsking::Instance();
  ASSERT_NE(s, nullptr);
  // The outer Instance() call has not returned yet when Awake asks. Without handing out the object
  // under construction, that inner call would create another one, and the count below would exceed
  // one.
  EXPECT_EQ(s->seenInAwake, s);
  int n = 0;
  world.ForEachObject([&](engine::GameObject& g) { n += g.GetComponent<SelfAsking>() ? 1 : 0; });
  EXPECT_EQ(n, 1);
}

TEST(SingletonWorldTest, AFreshWorldStartsWithoutInstanceAndWithoutShutdown) {
  {
    // The inner scope ends this world before the next is built. It is left in the destroyed state,
    // where Instance() answers null, which is the state that must not carry over.
    engine::World first;
    engine::Destroy(Probe::Instance()->gameObject());
    first.RunFrame(1.0 / 60);
    EXPECT_EQ(Probe::Instance(), nullptr);
  }
  engine::World second;
  EXPECT_NE(Probe::Instance(), nullptr);
}

TEST_F(SingletonTest, DontDestroyMovesItsObjectToThePersistentSceneOnItsFirstFrame) {
  engine::GameObject& root = world.CreateObject("Overlay");
  engine::GameObject& child = world.CreateObject("Marker", &root.transform());
  // The component sits on the child, yet the root is what the test expects to move, since the tree
  // travels as a whole.
  child.AddComponent<DontDestroy>();
  EXPECT_EQ(root.scene()->name(), "Level");

  world.RunFrame(1.0 / 60);
  EXPECT_EQ(root.scene(), &world.scenes().persistentScene());

  engine::Ref<engine::GameObject> kept(&root);
  // The scene the root came from goes away, so it can survive only by having really left that
  // scene.
  world.scenes().UnloadScene("Level");
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(kept);
}
