// Awake on the first activation only, OnEnable/OnDisable on every change of the effective
// activity (own flag, a parent's flag, the component's enabled flag, a move under another
// parent), and Start on the first frame after the first enable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

using Lines = std::vector<std::string>;

// Writes a line for each hook into a log owned by the test, so one comparison checks which hooks
// ran, how often and in what order. The log must outlive the component.
struct Hooks : Component {
  ENGINE_COMPONENT(Hooks)
 public:
  explicit Hooks(Lines* log) : log_(log) {}
  // The local position as OnEnable found it, which shows whether a move was complete before the
  // hook ran.
  Vec3 localAtEnable{0.0f};
  bool liftOnEnable = false;
  void Awake() override { log_->push_back("Awake"); }
  void OnEnable() override {
    log_->push_back("OnEnable");
    localAtEnable = transform().localPosition();
    if (liftOnEnable) transform().SetPosition(transform().position() + Vec3(0, 1, 0));
  }
  void Start() override { log_->push_back("Start"); }
  void Update() override { log_->push_back("Update"); }
  void OnDisable() override { log_->push_back("OnDisable"); }

 private:
  Lines* log_;
};

class ActivationTest : public ::testing::Test {
 protected:
  void SetUp() override { world.scenes().CreateScene("Test"); }
  // Returns the lines and empties the log, so each check sees only what happened since the
  // previous one.
  Lines Take() { return std::exchange(log, {}); }
  Lines log;  // outlives the world, whose teardown still runs hooks
  // Members are destroyed in reverse order, so the world goes first. Declaring it before the log
  // would let teardown hooks write into a destroyed vector.
  World world;
};

}  // namespace

TEST_F(ActivationTest, AComponentOnAnInactiveObjectAwakensOnlyWhenTheObjectFirstBecomesActive) {
  GameObject& g = world.CreateObject("G");
  g.SetActive(false);
  g.AddComponent<Hooks>(&log);
  world.RunFrames(2);
  EXPECT_TRUE(Take().empty());
  g.SetActive(true);
  world.RunFrame(1.0 / 60);
  g.SetActive(false);
  g.SetActive(true);
  world.RunFrame(1.0 / 60);
  // The second activation brings OnEnable but neither Awake nor Start again. Switching off and on
  // takes effect at once, with no frame in between.
  EXPECT_EQ(Take(), (Lines{"Awake", "OnEnable", "Start", "Update", "OnDisable", "OnEnable", "Update"}));
}

TEST_F(ActivationTest, ADisabledComponentAwakensButEnablesAndStartsOnlyWhenSwitchedOn) {
  GameObject& g = world.CreateObject("G");
  g.SetActive(false);
  Hooks& h = g.AddComponent<Hooks>(&log);
  // Set while the object is still inactive, so the later activation meets a disabled component:
  // Awake follows the object's activity alone, OnEnable and Start also need this flag.
  h.SetEnabled(false);
  g.SetActive(true);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"Awake"}));
  h.SetEnabled(true);
  world.RunFrame(1.0 / 60);
  h.SetEnabled(false);
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(Take(), (Lines{"OnEnable", "Start", "Update", "OnDisable"}));
}

TEST_F(ActivationTest, AComponentSwitchedOffAndOnBeforeItsFirstFrameStartsOnce) {
  Hooks& h = world.CreateObject("G").AddComponent<Hooks>(&log);
  h.SetEnabled(false);
  h.SetEnabled(true);
  world.RunFrames(2);
  // OnEnable runs inside AddComponent, while Start waits for a frame. Enabling twice before that
  // frame must not queue a second Start.
  EXPECT_EQ(Take(), (Lines{"Awake", "OnEnable", "OnDisable", "OnEnable", "Start", "Update", "Update"}));
}

TEST_F(ActivationTest, MovingUnderAnActiveParentActivatesAndOnEnableSeesAndKeepsTheFinalPose) {
  GameObject& off = world.CreateObject("Off");
  off.SetActive(false);
  off.transform().SetPosition({5, 0, 0});
  GameObject& on = world.CreateObject("On");
  on.transform().SetPosition({0, 0, 10});
  GameObject& g = world.CreateObject("G", &off.transform());
  g.transform().SetLocalPosition({1, 0, 0});
  Hooks& h = g.AddComponent<Hooks>(&log);
  // True keeps the world position: G is at 5 + 1 = 6 on x, so under a parent at z = 10 its local
  // position becomes (6, 0, -10). A hook run before that adjustment would still see (1, 0, 0).
  g.transform().SetParent(&on.transform(), true);
  EXPECT_EQ(Take(), (Lines{"Awake", "OnEnable"}));
  EXPECT_NEAR(glm::distance(h.localAtEnable, Vec3(6, 0, -10)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(g.transform().position(), Vec3(6, 0, 0)), 0.0f, 1e-5f);
  // False keeps the local position instead, so the world position becomes (5, 0, 0) + (6, 0, -10)
  // = (11, 0, -10).
  g.transform().SetParent(&off.transform(), false);
  EXPECT_EQ(Take(), (Lines{"OnDisable"}));
  EXPECT_NEAR(glm::distance(g.transform().position(), Vec3(11, 0, -10)), 0.0f, 1e-5f);  // local pose kept
  // A move made by OnEnable itself stays.
  h.liftOnEnable = true;
  g.transform().SetParent(&on.transform(), true);
  // World position kept by the move, plus the 1 on y added by OnEnable. Restoring the pose after
  // the hook would erase that lift.
  EXPECT_NEAR(glm::distance(g.transform().position(), Vec3(11, 1, -10)), 0.0f, 1e-5f);
}

TEST_F(ActivationTest, ATemplateChildCannotBecomeARootAndStaysWhereItIs) {
  GameObject& built = world.CreateObject("Built");
  world.CreateObject("Inner", &built.transform());
  std::unique_ptr<GameObject> detached = world.CloneDetached(built);  // in no scene, as templates are
  GameObject& inner = detached->child(0);
  Ref<GameObject> innerRef = &inner;
  LogCapture cap;
  inner.transform().SetParent(nullptr);
  EXPECT_TRUE(cap.Has(LogLevel::Error, "Transform.SetParent: 'Inner' has no scene to become a root of"));
  // A refused move must leave the object alive and in place; the handle is checked before inner is
  // used again.
  ASSERT_TRUE(innerRef);
  EXPECT_EQ(inner.transform().parent(), &detached->transform());
}

TEST_F(ActivationTest, AnInstantiatedInactiveTemplateCopyStaysAsleepUntilActivated) {
  GameObject& original = world.CreateObject("Original");
  original.SetActive(false);
  original.AddComponent<Hooks>(&log);
  // The copy receives the same log pointer. The original stays inactive and silent, so the lines
  // read below come from the copy.
  GameObject& copy = world.Instantiate(original);
  EXPECT_FALSE(copy.activeSelf());
  world.RunFrame(1.0 / 60);
  EXPECT_TRUE(Take().empty());
  copy.SetActive(true);
  // No frame has run since the activation, so Start is not due yet.
  EXPECT_EQ(Take(), (Lines{"Awake", "OnEnable"}));
}
