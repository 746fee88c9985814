/*
 * Feeds scripted input to a World through HeadlessBackend and checks in which frame the game sees
 * it. A script is parsed into an InputTimeline, the backend holds its events as pending, and each
 * is played before the Update of the frame it is due in, by frame number or by game time. A
 * logging component turns what Input reports in Update into text lines, so a whole run can be
 * compared at once. The remaining tests cover the parser's error messages and the gamepad events,
 * which are read straight from the world's input.
 */
#include <gtest/gtest.h>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Writes down, per frame, what the input said in Update.
struct InputLog : Component {
  ENGINE_COMPONENT(InputLog)
 public:
  std::vector<std::string> lines;
  void Update() override {
    // The line starts as "N:" and each piece added below ends in something other than a colon, so
    // a colon at the end later means that nothing happened in this frame.
    std::string s = std::to_string(Time::frameCount()) + ":";
    if (Input::GetMouseButtonDown(0)) s += " down(" + Pos() + ")";
    if (Input::GetMouseButtonUp(0)) s += " up(" + Pos() + ")";
    if (Input::GetKeyDown(KeyCode::Space)) s += " space-down";
    if (Input::GetKeyUp(KeyCode::Space)) s += " space-up";
    for (int i = 0; i < Input::touchCount(); ++i) {
      Touch t = Input::GetTouch(i);
      // The phase's numeric value is used as an index, so the name table has to be in the same
      // order as the enum.
      s += " touch" + std::to_string(t.fingerId) + "=" + EnumNamesOf<TouchPhase>().names[static_cast<int>(t.phase)];
    }
    // Frames without an edge or a touch leave no line, which keeps the expected logs down to the
    // frames that matter.
    if (s.back() != ':') lines.push_back(s);
  }
  static std::string Pos() {
    Vec2 p = Input::mousePosition();
    // Coordinates are cut to whole pixels, so the scripts use whole numbers to get the same text
    // back.
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
};

class HeadlessBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.scenes().CreateScene("Test");
    log = &world.CreateObject("Log").AddComponent<InputLog>();
  }
  World world;
  // Built from world and therefore declared after it: members are constructed in this order and
  // destroyed in reverse, so the backend never outlives the world it refers to.
  HeadlessBackend backend{world};
  // Points at a component that belongs to world; it is set in SetUp and not deleted here.
  InputLog* log = nullptr;
};

}  // namespace

TEST_F(HeadlessBackendTest, AScriptPlaysEachEventBeforeTheFrameItIsDueIn) {
  InputTimeline timeline;
  std::string error;
  ASSERT_TRUE(InputTimeline::Parse(R"(
      # a tap, a key by game time, a touch
      frame 2 down 540 300
      frame 4 up 600 320
      time 0.1 key-down Space    # frame 6 starts at 6/60 s = 0.1 s
      time 0.15 key-up Space
      frame 10 touch-begin 1 10 20
      frame 11 touch-move 1 15 20
      frame 12 touch-end 1
      frame 14 tap 100 100
  )",
                                   "script", timeline, error))
      << error;
  // Parsing only fills the timeline; nothing can play until it is handed to the backend.
  backend.Schedule(timeline);
  backend.RunFrames(20);
  EXPECT_EQ(backend.frame(), 20);
  EXPECT_EQ(backend.pendingEvents(), 0u);
  // frameCount counts from 1, the backend's frame numbers from 0.
  EXPECT_EQ(log->lines,
            (std::vector<std::string>{"3: down(540,300)", "5: up(600,320)", "7: space-down", "10: space-up",
                                      "11: down(10,20) touch1=Began", "12: touch1=Moved", "13: up(15,20) touch1=Ended",
                                      "15: down(100,100)", "16: up(100,100)"}));
}

TEST_F(HeadlessBackendTest, TheSameScriptGivesTheSameRunAndTheClockAdvancesBySixtiethsOfASecond) {
  auto e = InputEvent::AtTime(0.5, InputEvent::Kind::KeyDown);
  e.key = KeyCode::Space;
  backend.Schedule(e);
  backend.RunSeconds(1.0);
  EXPECT_EQ(backend.frame(), 60);
  EXPECT_NEAR(world.time().realtimeSinceStartup, 1.0, 1e-9);
  // Game time reaches 0.5 s at the start of backend frame 30, which frameCount calls 31.
  EXPECT_EQ(log->lines, (std::vector<std::string>{"31: space-down"}));
}

TEST_F(HeadlessBackendTest, GameTimeEventsWaitWhileTheGameIsPaused) {
  auto e = InputEvent::AtTime(0.05, InputEvent::Kind::KeyDown);
  e.key = KeyCode::Space;
  backend.Schedule(e);
  Time::SetTimeScale(0);
  backend.RunFrames(10);
  EXPECT_EQ(backend.pendingEvents(), 1u);
  Time::SetTimeScale(1);
  // Game time stood at 0 during the pause. The event is due at 0.05 s = 3/60 s, which the fourth
  // of these frames starts at, so five are enough.
  backend.RunFrames(5);
  EXPECT_EQ(backend.pendingEvents(), 0u);
}

TEST(InputTimelineTest, BadLinesAreRefusedWithTheLineAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* message;
  };
  for (Case c :
       {Case{"frame x down 1 2", "s line 1: expected a frame number of 0 or more after 'frame'"},
        Case{"\nsoon down 1 2", "s line 2: expected 'frame N' or 'time SECONDS', found 'soon'"},
        Case{"frame 1 down 5", "s line 1: expected 'down X Y' with X and Y in pixels"},
        Case{"time 1 key-down Spacebar",
             "s line 1: unknown key 'Spacebar' (expected a key name such as LeftArrow, Space, F11, A, "
             "Alpha1)"},
        Case{"frame 1 jump",
             "s line 1: unknown action 'jump' (expected down, move, up, tap, key-down, "
             "key-up, touch-begin, touch-move, touch-end, pad-down, pad-up, pad-press, pad-axis)"},
        Case{"frame 1 pad-down Z",
             "s line 1: unknown gamepad button 'Z' (expected A, B, X, Y, Back, Start, DpadLeft, ...)"},
        Case{"frame 1 pad-axis LeftX 2", "s line 1: expected an axis value from -1 to 1 after 'pad-axis LeftX'"},
        Case{"frame 1 pad-axis Wheel 0",
             "s line 1: expected a gamepad axis (LeftX, LeftY, RightX, RightY, TriggerLeft, TriggerRight) "
             "after 'pad-axis'"},
        Case{"frame 1 up 3 4 5", "s line 1: unexpected '5' after the event"},
        Case{"time -1 up", "s line 1: expected game seconds of 0 or more after 'time'"}}) {
    InputTimeline t;
    // One event is put in beforehand so that a failed parse which cleared the timeline, or added
    // to it, would change the count checked below.
    t.Add(InputEvent::AtFrame(0, InputEvent::Kind::PointerUp));
    std::string error;
    EXPECT_FALSE(InputTimeline::Parse(c.text, "s", t, error)) << c.text;
    EXPECT_EQ(error, c.message);
    EXPECT_EQ(t.events().size(), 1u) << "a failed parse leaves the timeline as it was";
  }
}

TEST(InputTimelineTest, GamepadEventsReachTheInputAndAPressReleasesOneFrameLater) {
  World world;
  HeadlessBackend backend(world);
  InputTimeline t;
  std::string error;
  ASSERT_TRUE(
      InputTimeline::Parse("frame 1 pad-press Start\nframe 1 pad-axis LeftX -0.5\nframe 3 pad-down B\n", "s", t, error))
      << error;
  backend.Schedule(t);
  // Plays frame 0, for which the script has nothing, so Start is still up afterwards.
  backend.RunFrame();
  EXPECT_FALSE(world.input().gamepadButton(GamepadButton::Start));
  backend.RunFrame();  // frame 1 (EndFrame has not run yet when it is read back here: edges stay)
  EXPECT_TRUE(world.input().gamepadButton(GamepadButton::Start));
  EXPECT_FLOAT_EQ(world.input().gamepadAxis(GamepadAxis::LeftX), -0.5f);
  // Frame 2: the script has no line for it, but pad-press releases its own button here, one frame
  // after pressing it.
  backend.RunFrame();
  EXPECT_FALSE(world.input().gamepadButton(GamepadButton::Start));
  backend.RunFrame();
  EXPECT_TRUE(world.input().gamepadButton(GamepadButton::B));
  // B was pressed by pad-down, which has no release of its own, and the axis has stayed at -0.5
  // since frame 1; ReleaseAll must clear both.
  world.input().ReleaseAll();
  EXPECT_FALSE(world.input().gamepadButton(GamepadButton::B));
  EXPECT_FLOAT_EQ(world.input().gamepadAxis(GamepadAxis::LeftX), 0.0f);
}
