/*
 * Drives a button through simulated pointer input and counts the clicks that come out. The fixture
 * builds one button on a half-scale screen, and the tests send presses, moves and releases through
 * the headless backend, which shares the fixture's world. Pointer events posted by hand take
 * effect in the next RunFrame, so a test chooses whether a press and its release fall in one frame
 * or several. The last test instead loads a screen from JSON and checks that its click reaches a
 * method registered by name.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/io/Registry.h"
#include "engine/io/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"

using namespace engine;
using namespace uitest;

namespace {

class ButtonTest : public ::testing::Test {
 protected:
  // The canvas is at half scale here, so the 300 x 120 image covers 150 x 60 pixels. Its centre is
  // 300 units below the middle of the screen: 480 - 150 = 330 pixels up, at x = 270.
  void SetUp() override {
    world.scenes().CreateScene("Test");
    canvas = &MakeCanvas(world).gameObject();
    Image& img = MakeImage(world, *canvas, "Play", {.position = {0, -300}, .size = {300, 120}});
    button = &img.gameObject().AddComponent<Button>();
    button->onClick.AddListener([this] { ++clicks; });
    at = backend.ScreenCenterOf(*img.rectTransform());
  }
  World world{Screen(540, 960)};
  // Holds on to the world, so it must be declared after it: members are built in this order and
  // destroyed in reverse.
  HeadlessBackend backend{world};
  GameObject* canvas = nullptr;
  Button* button = nullptr;
  Vec2 at{0.0f};
  // Well outside the button, which spans x 195 to 345 and y 300 to 360.
  const Vec2 elsewhere{20, 20};
  int clicks = 0;
};

// Records the frame phase in which a click arrives.
struct PhaseProbe : Component {
  ENGINE_COMPONENT(PhaseProbe)
 public:
  // Must be set before the first frame runs, because Update writes through it without a null
  // check.
  std::vector<std::string>* log = nullptr;
  void Update() override { log->push_back("Update"); }
};

}  // namespace

TEST_F(ButtonTest, AClickNeedsThePressAndTheReleaseOnTheButton) {
  EXPECT_NEAR(at.x, 270, 1e-3f);
  EXPECT_NEAR(at.y, 330, 1e-3f);
  backend.Tap(at);
  EXPECT_EQ(clicks, 1);

  struct Case {
    const char* what;
    Vec2 press, release;
    int clicks;
  };
  // The first release is 40 right of and 10 above the centre, inside the half extents of 75 and
  // 30, so a small drag within the button still clicks.
  for (Case c : {Case{"press and release on it", at, at + Vec2(40, 10), 1},
                 Case{"press on it, release elsewhere", at, elsewhere, 0},
                 Case{"press elsewhere, release on it", elsewhere, at, 0}}) {
    clicks = 0;
    backend.PointerDown(c.press);
    // A frame after each event makes the button see press, move and release as separate steps.
    backend.RunFrame();
    backend.PointerMove(c.release);
    backend.RunFrame();
    backend.PointerUp(c.release);
    backend.RunFrame();
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
}

TEST_F(ButtonTest, WhileHeldTheButtonLooksPressedOnlyWithThePointerOverIt) {
  backend.PointerDown(at);
  backend.RunFrame();
  EXPECT_TRUE(button->isPressed());
  EXPECT_EQ(world.ui().pressedButton(), button);
  EXPECT_EQ(button->currentTint(), button->pressedColor);
  backend.PointerMove(elsewhere);
  backend.RunFrame();
  EXPECT_FALSE(button->isPressed());
  // Leaving the button does not cancel the press: coming back shows it pressed again, and the
  // release below still counts as a click.
  backend.PointerMove(at);
  backend.RunFrame();
  EXPECT_TRUE(button->isPressed());
  backend.PointerUp();
  backend.RunFrame();
  EXPECT_FALSE(button->isPressed());
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, ANonInteractableButtonOrGroupGetsNoClick) {
  // The group sits on the canvas, an ancestor of the button, so switching it off must reach the
  // button from above.
  auto& group = canvas->AddComponent<CanvasGroup>();
  struct Case {
    const char* what;
    bool buttonOn, groupOn;
  };
  // Each case switches off one of the two and leaves the other on, so either alone has to be
  // enough.
  for (Case c : {Case{"button off", false, true}, Case{"group off", true, false}}) {
    clicks = 0;
    button->SetInteractable(c.buttonOn);
    group.SetInteractable(c.groupOn);
    EXPECT_FALSE(button->IsInteractable()) << c.what;
    EXPECT_EQ(button->currentTint(), button->disabledColor) << c.what;
    backend.Tap(at);
    // Pressing from code must obey the same rule as a tap; the single count below covers both.
    button->Press();
    EXPECT_EQ(clicks, 0) << c.what;
  }
  // Turned off between the press and the release: no click either.
  button->SetInteractable(true);
  group.SetInteractable(true);
  backend.PointerDown(at);
  backend.RunFrame();
  button->SetInteractable(false);
  backend.PointerUp();
  backend.RunFrame();
  EXPECT_EQ(clicks, 0);
}

TEST_F(ButtonTest, ANonInteractableButtonOnTopSwallowsTheTapForTheOneBelow) {
  // Same place and size as the button but made later, so it is drawn on top and meets the pointer
  // first.
  Image& cover = MakeImage(world, *canvas, "Cover", {.position = {0, -300}, .size = {300, 120}});
  auto& top = cover.gameObject().AddComponent<Button>();
  int topClicks = 0;
  top.onClick.AddListener([&] { ++topClicks; });
  top.SetInteractable(false);
  backend.Tap(at);
  // A sum of zero means that neither button clicked.
  EXPECT_EQ(clicks + topClicks, 0);
  // A cover that is not a raycast target lets the tap through.
  cover.SetRaycastTarget(false);
  backend.Tap(at);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, APressAndReleaseBetweenTwoFramesClicksBeforeThatFramesUpdate) {
  std::vector<std::string> log;
  world.CreateObject("Probe").AddComponent<PhaseProbe>().log = &log;
  button->onClick.AddListener([&] { log.push_back("Click"); });
  // Runs one ordinary frame first and drops its entries, so the log holds only what the frame
  // under test adds.
  backend.RunFrame();
  log.clear();
  // Both events are posted before a single frame runs; the click must not be lost although no
  // frame ever saw the button held.
  backend.PointerDown(at);
  backend.PointerUp(at);
  backend.RunFrame();
  EXPECT_EQ(log, (std::vector<std::string>{"Click", "Update"}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, TapRectTellsWhetherTheTapReachedTheElement) {
  EXPECT_TRUE(backend.TapRect(*button->GetComponent<RectTransform>()));
  EXPECT_EQ(clicks, 1);
  // The popup has no button of its own, yet as a later sibling it lies above and takes the tap, so
  // the count stays at 1.
  MakeImage(world, *canvas, "Popup", {.size = {1080, 1920}});  // covers everything
  EXPECT_FALSE(backend.TapRect(*button->GetComponent<RectTransform>()));
  EXPECT_EQ(clicks, 1);
}

namespace {
struct ClickTarget : Component {
  ENGINE_COMPONENT(ClickTarget)
 public:
  int count = 0;
  void Count() { ++count; }
};
}  // namespace

TEST(ButtonAsset, AnAuthoredOnClickCallsTheRegisteredMethodOfItsTarget) {
  // Both registrations come before the template is loaded, since the JSON refers to the component
  // and its method by these names.
  Registry::Instance().RegisterComponent<ClickTarget>("ClickTarget");
  Registry::Instance().RegisterMethod<ClickTarget>("ClickTarget", "Count", &ClickTarget::Count);
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side out of each other's folder.
  fs::path root = fs::temp_directory_path() / ("blobway-ui-button-" + std::to_string(::getpid()));
  fs::create_directories(root / "Screens");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before anything reads it.
  std::ofstream(root / "Screens" / "Tap.json") << R"({ "format": 1, "name": "Tap",
    "components": [ { "type": "Canvas" }, { "type": "ClickTarget" } ],
    "children": [ { "name": "Play",
      "components": [
        { "type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "sizeDelta": [300, 120],
          "anchoredPosition": [0, -300] },
        { "type": "Image", "color": [0.2, 0.6, 1, 1] },
        { "type": "Button", "onClick": [ { "target": "", "component": "ClickTarget", "method": "Count" } ] } ] } ] })";
  {
    // The inner scope destroys the world and backend before the asset folder is removed.
    WorldConfig config = Screen(540, 960);
    config.assetRoots = {root.string()};
    World w(config);
    w.scenes().CreateScene("Test");
    GameObject* tmpl = w.resources().LoadTemplate("Screens/Tap");
    ASSERT_NE(tmpl, nullptr);
    GameObject& screen = w.Instantiate(*tmpl);
    HeadlessBackend backend(w);
    backend.TapRect(*screen.Find("Play")->GetComponent<RectTransform>());
    // Counts on the instantiated copy, so the click must have found the target in its own tree and
    // not in the template.
    EXPECT_EQ(screen.GetComponent<ClickTarget>()->count, 1);
  }
  fs::remove_all(root);
}
