/*
 * Plays a recorded feed back into a World by making the call it stands for, and names feed kinds
 * for messages. Most kinds go to the World's Input, whose own checks and observer then apply as
 * for a live backend. Pause, screen size and GUI clicks concern other parts of the World and
 * bypass Input.
 */
#include "engine/input/InputFeed.h"

#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/services/Services.h"

namespace engine {

const char* InputFeedKindName(InputFeed::Kind kind) {
  // Indexed by the numeric value of the kind, so the names must stay in enum order and a new kind
  // needs its name appended here.
  static constexpr const char* NAMES[InputFeed::KIND_COUNT] = {
      "Pointer",     "PointerPosition", "MouseButton",      "Key",    "TouchBegin",    "TouchMove",   "TouchEnd",
      "TouchCancel", "ReleaseAll",      "ApplicationPause", "Screen", "GamepadButton", "GamepadAxis", "ReleaseGamepad",
      "GuiClick"};
  const auto i = static_cast<size_t>(kind);
  return i < InputFeed::KIND_COUNT ? NAMES[i] : "?";
}

void ApplyInputFeed(World& world, const InputFeed& feed) {
  Input& in = world.input();
  switch (feed.kind) {
    case InputFeed::Kind::Pointer:
      in.SetPointer(feed.position, feed.flag);
      break;
    case InputFeed::Kind::PointerPosition:
      in.SetPointerPosition(feed.position);
      break;
    case InputFeed::Kind::MouseButton:
      in.SetMouseButton(feed.a, feed.flag);
      break;
    case InputFeed::Kind::Key:
      in.SetKey(static_cast<KeyCode>(feed.a), feed.flag);
      break;
    case InputFeed::Kind::TouchBegin:
      in.BeginTouch(feed.a, feed.position);
      break;
    case InputFeed::Kind::TouchMove:
      in.MoveTouch(feed.a, feed.position);
      break;
    case InputFeed::Kind::TouchEnd:
      // The flag selects the overload: when set, the finger first moves to position; when clear,
      // it ends where it last was and position is ignored.
      if (feed.flag)
        in.EndTouch(feed.a, feed.position);
      else
        in.EndTouch(feed.a);
      break;
    case InputFeed::Kind::TouchCancel:
      in.CancelTouch(feed.a);
      break;
    case InputFeed::Kind::ReleaseAll:
      in.ReleaseAll();
      break;
    case InputFeed::Kind::ApplicationPause:
      world.SendApplicationPause(feed.flag);
      break;
    case InputFeed::Kind::Screen:
      // Written straight into the World's screen, with the dpi carried in position.x.
      world.screen().width = feed.a;
      world.screen().height = feed.b;
      world.screen().dpi = feed.position.x;
      break;
    case InputFeed::Kind::GamepadButton:
      in.SetGamepadButton(static_cast<GamepadButton>(feed.a), feed.flag);
      break;
    case InputFeed::Kind::GamepadAxis:
      in.SetGamepadAxis(static_cast<GamepadAxis>(feed.a), feed.position.x);
      break;
    case InputFeed::Kind::ReleaseGamepad:
      in.ReleaseGamepad();
      break;
    case InputFeed::Kind::GuiClick:
      world.services().gui().QueueClick(feed.a);
      break;
  }
}

}  // namespace engine
