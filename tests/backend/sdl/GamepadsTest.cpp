/*
 * Feeds controller events to SdlGamepads and checks the combined state it leaves in Input. The
 * first tests build events by hand for pad ids that are merely tracked, so they need no device.
 * The last one attaches a virtual joystick to SDL and pumps the real event queue, which also
 * covers opening the pad, rumble and removal.
 */
#include <gtest/gtest.h>

#include "engine/backend/sdl/SdlGamepads.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

SDL_Event Button(SDL_JoystickID pad, int button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.which = pad;
  e.cbutton.button = static_cast<Uint8>(button);
  return e;
}

SDL_Event Axis(SDL_JoystickID pad, int axis, int value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.which = pad;
  e.caxis.axis = static_cast<Uint8>(axis);
  e.caxis.value = static_cast<Sint16>(value);
  return e;
}

SDL_Event Removed(SDL_JoystickID pad) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERDEVICEREMOVED;
  e.cdevice.which = pad;
  return e;
}

}  // namespace

TEST(Gamepads, SticksHaveADeadZoneAndReachFullTravel) {
  EXPECT_EQ(SdlGamepads::AxisValue(3000, false), 0.0f);
  EXPECT_EQ(SdlGamepads::AxisValue(-6000, false), 0.0f);
  EXPECT_FLOAT_EQ(SdlGamepads::AxisValue(32767, false), 1.0f);
  EXPECT_FLOAT_EQ(SdlGamepads::AxisValue(-32768, false), -1.0f);
  // With a dead zone of 0.2, 60% of travel gives (0.6 - 0.2) / (1 - 0.2) = 0.5. The zone ends near
  // 6553, so 3000 and -6000 above read as 0.
  EXPECT_NEAR(SdlGamepads::AxisValue(19660, false), 0.5f, 1e-3f);  // 60% of travel
  EXPECT_EQ(SdlGamepads::AxisValue(-20000, true), 0.0f) << "a trigger never reads below 0";
}

TEST(Gamepads, SeveralPadsCombineAndAPulledOutPadLetsGoOfWhatItHeld) {
  SdlGamepads pads;
  Input input;
  // Registers the ids without opening a device; Apply drops events from ids that were not
  // registered, like pad 3 below.
  pads.Track(1);
  pads.Track(2);
  EXPECT_TRUE(pads.Apply(Button(1, SDL_CONTROLLER_BUTTON_A, true), input));
  EXPECT_TRUE(input.gamepadButton(GamepadButton::A));
  EXPECT_TRUE(input.gamepadButtonDown(GamepadButton::A));
  pads.Apply(Button(2, SDL_CONTROLLER_BUTTON_A, true), input);
  pads.Apply(Button(1, SDL_CONTROLLER_BUTTON_A, false), input);
  EXPECT_TRUE(input.gamepadButton(GamepadButton::A)) << "pad 2 still holds it";
  pads.Apply(Axis(1, SDL_CONTROLLER_AXIS_LEFTX, -32768), input);
  pads.Apply(Axis(2, SDL_CONTROLLER_AXIS_LEFTX, 16000), input);
  EXPECT_FLOAT_EQ(input.gamepadAxis(GamepadAxis::LeftX), -1.0f) << "the furthest push wins";
  pads.Apply(Button(3, SDL_CONTROLLER_BUTTON_B, true), input);
  EXPECT_FALSE(input.gamepadButton(GamepadButton::B)) << "events of an unknown pad are dropped";

  // Pad 1 let go of A earlier, so removing pad 2 releases the button, while the axis keeps pad 1's
  // full push.
  pads.Apply(Removed(2), input);
  EXPECT_EQ(pads.connected(), 1u);
  EXPECT_FALSE(input.gamepadButton(GamepadButton::A));
  EXPECT_FLOAT_EQ(input.gamepadAxis(GamepadAxis::LeftX), -1.0f);
  pads.Apply(Removed(1), input);
  EXPECT_FLOAT_EQ(input.gamepadAxis(GamepadAxis::LeftX), 0.0f);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  EXPECT_FALSE(pads.Apply(key, input)) << "other events are left to the mapper";
}

namespace {

struct RumbleLog {
  int calls = 0;
  Uint16 low = 0, high = 0;
};

// SDL calls this with the desc.userdata pointer, here the RumbleLog; returning 0 reports success.
int RecordRumble(void* log, Uint16 low, Uint16 high) {
  auto* r = static_cast<RumbleLog*>(log);
  ++r->calls;
  r->low = low;
  r->high = high;
  return 0;
}

void Pump(SdlGamepads& pads, Input& input) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) pads.Apply(e, input);
}

}  // namespace

TEST(Gamepads, APadPluggedInIsOpenedFedAndRumbledAndPullingItOutLetsGo) {
  // A virtual pad through SDL's own plug-in events: the path a real one takes.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
  // Declared outside the inner block because the virtual pad keeps a pointer to it until it is
  // detached.
  RumbleLog rumble;
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.Rumble = &RecordRumble;
  desc.userdata = &rumble;
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  ASSERT_GE(index, 0) << SDL_GetError();
  {
    // The inner block destroys pads before SDL_QuitSubSystem shuts down the controllers it has
    // open.
    SdlGamepads pads;
    Input input;
    Pump(pads, input);
    ASSERT_EQ(pads.connected(), 1u);
    // Attaching returned a device index, while events and lookups use instance ids. The lookup
    // finds opened joysticks alone, so a result shows that pads opened this one during Pump.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_START, 1);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    // The two calls above just store the new state; the update turns it into the events that Pump
    // reads.
    SDL_JoystickUpdate();
    Pump(pads, input);
    EXPECT_TRUE(input.gamepadButton(GamepadButton::Start));
    EXPECT_FLOAT_EQ(input.gamepadAxis(GamepadAxis::LeftX), -1.0f);

    pads.Rumble(HapticPulse::Failure);
    EXPECT_EQ(rumble.calls, 1);
    EXPECT_GT(rumble.low, rumble.high) << "a failure is felt mostly in the heavy motor";

    SDL_JoystickDetachVirtual(index);
    Pump(pads, input);
    EXPECT_EQ(pads.connected(), 0u);
    EXPECT_FALSE(input.gamepadButton(GamepadButton::Start));
    EXPECT_FLOAT_EQ(input.gamepadAxis(GamepadAxis::LeftX), 0.0f);
  }
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}
