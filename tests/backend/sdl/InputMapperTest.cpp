/*
 * Feeds hand-built SDL events to an SdlInputMapper and checks both the state that reaches the
 * World's Input and the Action handed back for the window. Small builders fill in the event
 * fields, and the fixture gives each test a fresh world and mapper. A key's press edge lasts until
 * EndFrame, so where a test ends the frame decides what its next check can prove.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlInputMapper.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// The default which of 0 stands for a real mouse; passing SDL_TOUCH_MOUSEID makes the press a copy
// of a finger's.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.x = x;
  e.button.y = y;
  e.button.button = button;
  e.button.which = which;
  return e;
}

// x and y are fractions of the window from its top left, as SDL reports touches, not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.fingerId = id;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

SDL_Event WindowEvent(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}

class InputMapperTest : public ::testing::Test {
 protected:
  // Window and drawable are the same size here, so one window unit is one pixel until a test calls
  // SetSizes again.
  void SetUp() override { mapper.SetSizes(540, 960, 540, 960); }
  World world;
  // Bound to the world's own Input, so world must be declared before it: members are initialised
  // in declaration order.
  Input& input = world.input();
  SdlInputMapper mapper;
};

}  // namespace

TEST_F(InputMapperTest, TheLeftButtonIsThePrimaryPointerWithTheOriginAtTheBottomLeft) {
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 0), input);
  EXPECT_TRUE(input.mouseButton(0));
  EXPECT_TRUE(input.mouseButtonDown(0));
  EXPECT_FLOAT_EQ(input.pointerPosition().x, 10.5f);
  // Positions are pixel centres with y flipped: 960 - (0 + 0.5) = 959.5.
  EXPECT_FLOAT_EQ(input.pointerPosition().y, 959.5f);  // the top row of the window
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 100;
  move.motion.y = 959;
  mapper.Apply(move, input);
  EXPECT_FLOAT_EQ(input.pointerPosition().y, 0.5f);
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONUP, 100, 959), input);
  EXPECT_FALSE(input.mouseButton(0));
  EXPECT_TRUE(input.mouseButtonUp(0));
  // The right button is button 1, not the pointer.
  input.EndFrame();
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT), input);
  EXPECT_TRUE(input.mouseButton(1));
  EXPECT_FALSE(input.mouseButton(0));
}

TEST_F(InputMapperTest, HighDpiDrawablesScaleWindowCoordinatesToPixels) {
  mapper.SetSizes(540, 960, 1080, 1920);
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 270, 480), input);
  EXPECT_FLOAT_EQ(input.pointerPosition().x, 541.0f);
  // The half is added before scaling by 2: x is (270 + 0.5) * 2 = 541, and y is 1920 - (480 + 0.5)
  // * 2 = 959.
  EXPECT_FLOAT_EQ(input.pointerPosition().y, 1919.0f - 960.0f);
}

TEST_F(InputMapperTest, FingersBecomeTouchesAndTheirMouseCopiesAreDropped) {
  mapper.Apply(Finger(SDL_FINGERDOWN, 77, 0.25f, 0.75f), input);
  // SDL also reports the finger as a mouse press from the touch mouse: not a second pointer.
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 135, 720, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), input);
  ASSERT_EQ(input.touches().size(), 1u);
  // SDL's id 77 becomes 0, the lowest free id; finger 91 then gets 1.
  EXPECT_EQ(input.touches()[0].fingerId, 0);
  EXPECT_FLOAT_EQ(input.touches()[0].position.x, 135.0f);
  // Touches get no half-pixel shift: x is 0.25 * 540 = 135, and y is (1 - 0.75) * 960 = 240.
  EXPECT_FLOAT_EQ(input.touches()[0].position.y, 240.0f);
  mapper.Apply(Finger(SDL_FINGERDOWN, 91, 0.5f, 0.5f), input);
  ASSERT_EQ(input.touches().size(), 2u);
  EXPECT_EQ(input.touches()[1].fingerId, 1);
  mapper.Apply(Finger(SDL_FINGERMOTION, 91, 0.5f, 0.25f), input);
  EXPECT_FLOAT_EQ(input.FindTouch(1)->position.y, 720.0f);
  mapper.Apply(Finger(SDL_FINGERUP, 77, 0.25f, 0.75f), input);
  input.EndFrame();
  input.EndFrame();
  // The first finger's id is free again for the next finger down.
  mapper.Apply(Finger(SDL_FINGERDOWN, 123, 0.1f, 0.1f), input);
  ASSERT_NE(input.FindTouch(0), nullptr);
  EXPECT_NEAR(input.FindTouch(0)->position.x, 54.0f, 1e-3f);
}

TEST_F(InputMapperTest, KeysMapToKeyCodesAndF11AsksForFullScreen) {
  struct Case {
    SDL_Keycode sdl;
    KeyCode key;
  };
  // Keypad Enter shares Return with the main key, so game code needs to test one code.
  for (Case c : {Case{SDLK_LEFT, KeyCode::LeftArrow}, Case{SDLK_RIGHT, KeyCode::RightArrow},
                 Case{SDLK_SPACE, KeyCode::Space}, Case{SDLK_a, KeyCode::A}, Case{SDLK_z, KeyCode::Z},
                 Case{SDLK_7, KeyCode::Alpha7}, Case{SDLK_F3, KeyCode::F3}, Case{SDLK_KP_ENTER, KeyCode::Return}})
    EXPECT_EQ(SdlInputMapper::MapKey(c.sdl), c.key) << KeyCodeName(c.key);
  EXPECT_EQ(SdlInputMapper::MapKey(SDLK_CAPSLOCK), KeyCode::None);

  EXPECT_EQ(mapper.Apply(Key(SDL_KEYDOWN, SDLK_SPACE), input), SdlInputMapper::Action::None);
  EXPECT_TRUE(input.keyDown(KeyCode::Space));
  input.EndFrame();
  // The frame was ended first, so a press edge seen now could come only from this repeat.
  mapper.Apply(Key(SDL_KEYDOWN, SDLK_SPACE, true), input);  // auto-repeat is not a new press
  EXPECT_FALSE(input.keyDown(KeyCode::Space));
  EXPECT_EQ(mapper.Apply(Key(SDL_KEYDOWN, SDLK_F11), input), SdlInputMapper::Action::ToggleFullscreen);
  // Were repeats to count, holding F11 would keep switching full screen on and off.
  EXPECT_EQ(mapper.Apply(Key(SDL_KEYDOWN, SDLK_F11, true), input), SdlInputMapper::Action::None);
}

TEST_F(InputMapperTest, LosingFocusReleasesWhatIsHeldAndClosingAsksToQuit) {
  mapper.Apply(Key(SDL_KEYDOWN, SDLK_LEFT), input);
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), input);
  // No key-up or button-up is sent here: the mapper itself must let go, or the key would stay held
  // after the focus moved away.
  EXPECT_EQ(mapper.Apply(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), input), SdlInputMapper::Action::FocusLost);
  EXPECT_FALSE(input.key(KeyCode::LeftArrow));
  EXPECT_FALSE(input.mouseButton(0));
  EXPECT_EQ(mapper.Apply(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), input), SdlInputMapper::Action::FocusGained);
  EXPECT_EQ(mapper.Apply(WindowEvent(SDL_WINDOWEVENT_CLOSE), input), SdlInputMapper::Action::Quit);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  EXPECT_EQ(mapper.Apply(quit, input), SdlInputMapper::Action::Quit);
}

TEST_F(InputMapperTest, PressesGoToTheGuiWhileItHasThePointer) {
  mapper.SetPointerCaptured(true);
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), input);
  EXPECT_FALSE(input.mouseButton(0));
  mapper.SetPointerCaptured(false);
  // A release still reaches the game, so a press begun in the game always ends.
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), input);
  // Capture begins between press and release, the case where dropping the release would leave the
  // button stuck down.
  mapper.SetPointerCaptured(true);
  mapper.Apply(MouseButton(SDL_MOUSEBUTTONUP, 10, 10), input);
  EXPECT_FALSE(input.mouseButton(0));
}
