// Screen loads and unloads as the game drives them: queued requests completing at the start of
// a later frame (also when made by the objects being loaded or by a loaded callback), the
// loaded callbacks, additive and single loads around persistent objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "tests/engine/io/IoTestTypes.h"

using namespace engine;
using namespace iotest;

namespace {

// Shared by the probes of all tests here. The World member is destroyed after TearDown, so
// whatever is pushed during that destruction is dropped by the clear in the next SetUp.
std::vector<std::string> g_events;

// Logs its hooks with its object's name; loads the screen named by "load" in Awake.
struct SceneProbe : Component {
  ENGINE_COMPONENT(SceneProbe)
 public:
  std::string load;
  bool persistent = false;
  // The names given here are the keys used in the scene texts that SetUp writes; a renamed field
  // needs both places changed.
  void Reflect(Reflector& r) override {
    Field(r, "load", load);
    Field(r, "persistent", persistent);
  }
  void Awake() override {
    g_events.push_back(gameObject().name() + ".Awake");
    if (persistent) MarkPersistent(gameObject());
    // This runs while the object's own scene is still loading. The request is just queued, so the
    // scene is not torn down beneath the Awake calls still to come.
    if (!load.empty()) World::Current().scenes().LoadScene(load, LoadSceneMode::Single);
  }
  void Start() override { g_events.push_back(gameObject().name() + ".Start"); }
  void OnDestroy() override { g_events.push_back(gameObject().name() + ".OnDestroy"); }
};

class SceneFlow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Registry::Instance().RegisterComponent<SceneProbe>("SceneProbe"); }
  void SetUp() override {
    g_events.clear();
    // Wraps a list of objects in a scene file named after the scene. The World already exists at
    // this point, since members are built before SetUp runs; the files need to be there only when
    // a load is carried out.
    auto scene = [&](const std::string& name, const std::string& objects) {
      folder.Write("Scenes/" + name + ".json",
                   R"({ "format": 1, "scene": ")" + name + R"(", "objects": [ )" + objects + " ] }");
    };
    scene("Boot", R"({ "name": "Keeper", "components": [ { "type": "SceneProbe", "persistent": true } ] },
                     { "name": "Loader", "components": [ { "type": "SceneProbe", "load": "Home" } ] })");
    scene("Home", R"({ "name": "HomeRoot", "components": [ { "type": "SceneProbe" } ] })");
    scene("Hud", R"({ "name": "HudRoot", "components": [ { "type": "SceneProbe" } ] })");
  }
  void TearDown() override { g_events.clear(); }

  // Declared before the World, which takes its path at construction; members die in reverse order,
  // so the folder also outlives the World.
  ScratchFolder folder;
  World world{WorldConfig{.assetRoots = {folder.path()}}};
  SceneManager& scenes() { return world.scenes(); }
  // Lists the loaded screens in index order. The persistent scene is not among them, which is why
  // the tests can expect just "Home" while Keeper is still alive.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int i = 0; i < scenes().sceneCount(); ++i) out.push_back(scenes().GetSceneAt(i).name());
    return out;
  }
};

}  // namespace

TEST_F(SceneFlow, ALoadAskedForByALoadingObjectCompletesAtTheStartOfTheNextFrame) {
  std::vector<std::string> loaded;
  scenes().AddSceneLoaded([&](Scene& s, LoadSceneMode mode) {
    loaded.push_back(s.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
    g_events.push_back("loaded " + s.name());
  });
  scenes().LoadScene("Boot", LoadSceneMode::Single);
  EXPECT_TRUE(Names().empty());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Boot"}));
  // The callback runs once the objects of the screen are awake, before the frame's Starts.
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"Keeper.Awake", "Loader.Awake", "loaded Boot", "Keeper.Start", "Loader.Start"}));
  // Boot's Loader queued Home during the last frame. Clearing here leaves just the events of the
  // frame that carries it out.
  g_events.clear();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Home"}));
  // The old screen ends before the new one wakes. Keeper has no OnDestroy here, as it was marked
  // persistent in its Awake, and no second Awake or Start either.
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"Loader.OnDestroy", "HomeRoot.Awake", "loaded Home", "HomeRoot.Start"}));
  EXPECT_EQ(loaded, (std::vector<std::string>{"Boot single", "Home single"}));
  GameObject* keeper = scenes().persistentScene().Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_TRUE(keeper->activeInHierarchy());
}

TEST_F(SceneFlow, ALoadAskedForByALoadedCallbackWaitsForTheNextFrameAndARemovedCallbackIsQuiet) {
  int calls = 0;
  int id = scenes().AddSceneLoaded([&](Scene& s, LoadSceneMode) {
    ++calls;
    // The name check keeps the callback from queueing Hud again when Hud itself arrives, which
    // would leave a request behind after each frame.
    if (s.name() == "Home") scenes().LoadScene("Hud", LoadSceneMode::Additive);
  });
  scenes().LoadScene("Home", LoadSceneMode::Single);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Home"}));
  EXPECT_TRUE(scenes().HasQueued());
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Home", "Hud"}));
  // An additive load leaves the active screen as it was.
  EXPECT_EQ(&scenes().activeScene(), scenes().GetSceneByName("Home"));
  EXPECT_EQ(calls, 2);
  scenes().RemoveSceneLoaded(id);
  // Both requests finish in the one frame below, in the order made: the old Hud ends, then a new
  // one loads. The events were not cleared, so a single HudRoot.OnDestroy at the end means the old
  // root went and the new one stayed.
  scenes().UnloadScene("Hud");
  scenes().LoadScene("Hud", LoadSceneMode::Additive);
  world.RunFrame(1.0 / 60);
  // Home and Hud made two calls; the second load of Hud adds none because the callback was
  // removed.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Home", "Hud"}));
  EXPECT_EQ(std::count(g_events.begin(), g_events.end(), "HudRoot.OnDestroy"), 1);
}

TEST_F(SceneFlow, ASingleLoadEndsEveryLoadedScreenButKeepsThePersistentObjects) {
  scenes().LoadScene("Home", LoadSceneMode::Single);
  scenes().LoadScene("Hud", LoadSceneMode::Additive);
  world.RunFrame(1.0 / 60);
  GameObject& made = world.CreateObject("MadeByCode");
  // A Ref turns false once its object is destroyed, so it can be tested after the load, when a raw
  // pointer would dangle.
  Ref<GameObject> madeRef = &made;
  Ref<GameObject> kept = &world.CreateObject("Kept");
  MarkPersistent(*kept);
  Ref<GameObject> home = scenes().GetSceneByName("Home")->Find("HomeRoot");
  // A screen with this name is already loaded. The single load ends that one too and builds
  // another, so one Hud remains, not two.
  scenes().LoadScene("Hud", LoadSceneMode::Single);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Names(), (std::vector<std::string>{"Hud"}));
  EXPECT_FALSE(home);
  EXPECT_FALSE(madeRef);  // made in the active screen, it goes with it
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->activeInHierarchy());
  // The search must land on the new HudRoot, so the probes of the ended Home and Hud are no longer
  // found.
  EXPECT_EQ(world.FindObjectOfType<SceneProbe>(), scenes().GetSceneAt(0).Find("HudRoot")->GetComponent<SceneProbe>());
}
