/*
 * Feeds raw pointer, key, touch and gamepad changes into a World's Input and checks the state that
 * game code reads back. Held state lasts until it is changed, while down and up edges and touch
 * phases last for one frame and move on at EndFrame. Some tests run whole frames and let a probe
 * component record what Update sees; others call EndFrame themselves and read the state between
 * the calls. The last test records the feed calls through an observer and replays them into a
 * second World, which must reach the same state.
 */
#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// What game code sees in Update, frame by frame.
struct PointerProbe : Component {
  ENGINE_COMPONENT(PointerProbe)
 public:
  // One Update's view of button 0. The values are copied out because the edges are gone by the
  // time the test looks at them after several frames.
  struct Seen {
    bool held, down, up;
    Vec2 pos;
  };
  std::vector<Seen> seen;
  void Update() override {
    // The order of these values must match the fields of Seen: swapping two of the bools would
    // still compile.
    seen.push_back(
        {Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0), Input::mousePosition()});
  }
};

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override { world.scenes().CreateScene("Test"); }
  World world;
};

}  // namespace

TEST_F(InputTest, PointerEdgesLastOneFrameAndHeldLastsUntilRelease) {
  auto& probe = world.CreateObject("Probe").AddComponent<PointerProbe>();
  Input& in = world.input();
  in.SetPointer({100, 200}, true);
  // The pointer is fed once for three frames, so only seen[0] has the down edge while seen[0] to
  // seen[2] are all held.
  world.RunFrames(3);
  in.SetPointer({150, 210}, false);
  world.RunFrames(2);
  ASSERT_EQ(probe.seen.size(), 5u);
  EXPECT_TRUE(probe.seen[0].held && probe.seen[0].down && !probe.seen[0].up);
  EXPECT_TRUE(probe.seen[1].held && !probe.seen[1].down && !probe.seen[1].up);
  EXPECT_TRUE(probe.seen[2].held && !probe.seen[2].down);
  EXPECT_TRUE(!probe.seen[3].held && !probe.seen[3].down && probe.seen[3].up);
  EXPECT_TRUE(!probe.seen[4].held && !probe.seen[4].down && !probe.seen[4].up);
  EXPECT_EQ(probe.seen[0].pos, Vec2(100, 200));
  // The release came with a new position, and the frame that shows the up edge shows that position
  // as well.
  EXPECT_EQ(probe.seen[3].pos, Vec2(150, 210));
}

TEST_F(InputTest, APressAndReleaseBetweenTwoFramesShowBothEdgesWithTheirPositions) {
  auto& probe = world.CreateObject("Probe").AddComponent<PointerProbe>();
  Input& in = world.input();
  in.SetPointer({10, 20}, true);
  in.SetPointer({30, 40}, false);
  // Each edge keeps its own position, so the press at (10, 20) can still be read after the release
  // at (30, 40) has moved the pointer.
  EXPECT_EQ(in.pointerDownPosition(), Vec2(10, 20));
  EXPECT_EQ(in.pointerUpPosition(), Vec2(30, 40));
  world.RunFrame(1.0 / 60);
  ASSERT_EQ(probe.seen.size(), 1u);
  // Held is the state at the time of the frame, so it is already false, while both edges of the
  // quick click are still reported and the click is not lost.
  EXPECT_TRUE(probe.seen[0].down && probe.seen[0].up && !probe.seen[0].held);
  // Feeding the same state again is no new edge.
  in.SetPointer({30, 40}, false);
  world.RunFrame(1.0 / 60);
  EXPECT_FALSE(probe.seen[1].down || probe.seen[1].up);
}

TEST_F(InputTest, KeysReportHeldPressedAndReleasedPerFrame) {
  Input& in = world.input();
  for (KeyCode key : {KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::UpArrow, KeyCode::DownArrow, KeyCode::Space,
                      KeyCode::Escape, KeyCode::F11}) {
    in.SetKey(key, true);
    EXPECT_TRUE(Input::GetKey(key) && Input::GetKeyDown(key)) << KeyCodeName(key);
    // Stands in for the end of a frame: it drops the down and up edges and leaves the held state
    // alone, so no World frame has to run here.
    in.EndFrame();
    EXPECT_TRUE(Input::GetKey(key) && !Input::GetKeyDown(key)) << KeyCodeName(key);
    in.SetKey(key, false);
    EXPECT_TRUE(!Input::GetKey(key) && Input::GetKeyUp(key)) << KeyCodeName(key);
    in.EndFrame();
    EXPECT_FALSE(Input::GetKeyUp(key)) << KeyCodeName(key);
  }
  // Other keys are untouched, and None is never held.
  in.SetKey(KeyCode::Space, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::LeftArrow));
  // Feeding None as pressed must have no effect, so a backend may pass on a key it has no code
  // for.
  in.SetKey(KeyCode::None, true);
  EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, EveryKeyNameReadsBackAsItsKey) {
  for (int i = 0; i < static_cast<int>(KeyCode::Count); ++i) {
    // Count is no key, so a parse that reported success without writing its result would fail the
    // comparison below.
    KeyCode parsed = KeyCode::Count;
    ASSERT_TRUE(ParseKeyCode(KeyCodeName(static_cast<KeyCode>(i)), parsed)) << i;
    EXPECT_EQ(static_cast<int>(parsed), i);
  }
  KeyCode k;
  // Names are matched with their case: LeftArrow is a key name, leftarrow is not.
  EXPECT_FALSE(ParseKeyCode("leftarrow", k));
}

TEST_F(InputTest, TouchesGoThroughBeganStationaryMovedEndedAndAreDropped) {
  Input& in = world.input();
  in.BeginTouch(7, {100, 100});
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  in.EndFrame();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  in.MoveTouch(7, {130, 90});
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  // The delta is the new position less the old one: 130 - 100 = 30 and 90 - 100 = -10.
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vec2(30, -10));
  in.EndFrame();
  in.BeginTouch(8, {500, 500});
  EXPECT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  // The ended touch keeps its place at index 0 until EndFrame, so game code gets one frame to see
  // Ended; after that finger 8 moves down from index 1 to 0. An index is therefore no lasting name
  // for a finger, and fingerId is.
  in.EndTouch(7);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  in.EndFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 8);
}

TEST_F(InputTest, ATouchThatBeginsAndEndsBetweenFramesIsSeenBeganThenEnded) {
  Input& in = world.input();
  in.BeginTouch(1, {40, 50});
  in.EndTouch(1);
  ASSERT_EQ(Input::touchCount(), 1);
  // The end has been fed already but is held back: the phase stays Began for this frame and turns
  // to Ended at the next EndFrame. A tap shorter than a frame thus lasts two frames in the touch
  // list.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  in.EndFrame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  in.EndFrame();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, TheFirstFingerDrivesThePrimaryPointerUnlessSwitchedOff) {
  Input& in = world.input();
  in.BeginTouch(3, {200, 300});
  in.BeginTouch(4, {900, 900});  // a second finger does not take the pointer
  EXPECT_TRUE(in.mouseButton(0) && in.mouseButtonDown(0));
  EXPECT_EQ(in.pointerPosition(), Vec2(200, 300));
  in.EndFrame();
  in.MoveTouch(3, {250, 300});
  in.MoveTouch(4, {800, 900});
  // Finger 4 has moved too, but the pointer still follows finger 3.
  EXPECT_EQ(in.pointerPosition(), Vec2(250, 300));
  in.EndTouch(3);
  // Finger 4 is still down, yet it neither keeps the button held nor takes the pointer over once
  // the first finger has lifted.
  EXPECT_TRUE(!in.mouseButton(0) && in.mouseButtonUp(0));
  in.EndFrame();

  in.SetSimulateMouseWithTouches(false);
  in.BeginTouch(5, {10, 10});
  EXPECT_FALSE(in.mouseButton(0));
}

TEST_F(InputTest, ReleaseAllLetsGoOfKeysButtonsAndTouches) {
  Input& in = world.input();
  in.SetKey(KeyCode::Space, true);
  in.SetMouseButton(1, true);
  in.BeginTouch(1, {5, 5});
  // Lets the edges and the Began phase of the presses pass first, so that what is read below comes
  // from ReleaseAll alone.
  in.EndFrame();
  in.ReleaseAll();
  EXPECT_TRUE(in.keyUp(KeyCode::Space) && !in.key(KeyCode::Space));
  // Button 0 was never set directly: touch 1 held it as the primary pointer, so letting go of the
  // touch gives it an up edge too.
  EXPECT_TRUE(in.mouseButtonUp(1) && in.mouseButtonUp(0));
  // A touch cut short this way is Canceled rather than Ended, and like an ended one it stays
  // listed until the next EndFrame.
  EXPECT_EQ(in.touches()[0].phase, TouchPhase::Canceled);
  in.EndFrame();
  EXPECT_TRUE(in.touches().empty());
}

// A recorder sees each call a backend made once, and giving the same calls to another input
// makes the same state: the first finger's pointer and a release of everything are not reported
// a second time through the calls they make inside.
TEST_F(InputTest, TheFeedObserverSeesEachOuterCallOnceAndTheCallsReplayToTheSameState) {
  std::vector<InputFeed> fed;
  world.input().SetFeedObserver([&](const InputFeed& f) { fed.push_back(f); });
  Input& in = world.input();
  in.BeginTouch(3, Vec2(10, 20));
  in.MoveTouch(3, Vec2(15, 25));
  in.SetKey(KeyCode::Space, true);
  in.EndTouch(3, Vec2(16, 26));
  in.SetMouseButton(1, true);
  in.SetGamepadAxis(GamepadAxis::LeftX, 0.5f);
  in.SetGamepadButton(GamepadButton::A, true);
  in.ReleaseAll();
  // This call is made on the World and not on its Input, yet the input's observer must report it,
  // in its place after ReleaseAll.
  world.SendApplicationPause(true);
  // An empty function ends the recording, so the key A below must not appear as a tenth entry.
  in.SetFeedObserver({});
  in.SetKey(KeyCode::A, true);  // no longer observed

  using K = InputFeed::Kind;
  std::vector<K> kinds;
  for (const InputFeed& f : fed) kinds.push_back(f.kind);
  // Nine outer calls give nine entries. The pointer changes made by the touches and the releases
  // made inside ReleaseAll do not appear, since replaying the outer call makes them again.
  EXPECT_EQ(kinds, (std::vector<K>{K::TouchBegin, K::TouchMove, K::Key, K::TouchEnd, K::MouseButton, K::GamepadAxis,
                                   K::GamepadButton, K::ReleaseAll, K::ApplicationPause}));
  // Entry 3 is the TouchEnd: it carries the position it was given, (16, 26), and not that of the
  // last move, (15, 25).
  EXPECT_EQ(fed[3].position, Vec2(16, 26));
  EXPECT_TRUE(fed[3].flag);

  // The same calls in another World leave its input as this one's before the key A.
  World other;
  for (const InputFeed& f : fed) ApplyInputFeed(other, f);
  // Two Worlds are alive now, so both inputs are read through their own members and not through
  // the static calls, which do not say which World they mean.
  const Input& copy = other.input();
  EXPECT_EQ(copy.pointerPosition(), in.pointerPosition());
  EXPECT_EQ(copy.pointerUpPosition(), Vec2(16, 26));
  for (int b = 0; b < Input::MOUSE_BUTTONS; ++b) {
    EXPECT_EQ(copy.mouseButton(b), in.mouseButton(b)) << b;
    EXPECT_EQ(copy.mouseButtonDown(b), in.mouseButtonDown(b)) << b;
    EXPECT_EQ(copy.mouseButtonUp(b), in.mouseButtonUp(b)) << b;
  }
  // No frame has ended in either World, so the down edge from the replay can still be read
  // although ReleaseAll has let go of the key since.
  EXPECT_TRUE(copy.keyDown(KeyCode::Space));
  EXPECT_FALSE(copy.key(KeyCode::Space));
  EXPECT_TRUE(copy.gamepadButtonDown(GamepadButton::A));
  EXPECT_FALSE(copy.gamepadButton(GamepadButton::A));
  EXPECT_EQ(copy.gamepadAxis(GamepadAxis::LeftX), 0.0f);
  ASSERT_EQ(copy.touches().size(), in.touches().size());
}
