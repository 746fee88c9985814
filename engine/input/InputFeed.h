// InputFeed: one call a backend made to feed the World's Input (or to tell the World that the
// application was paused, that the screen changed size, or that an immediate-mode button was
// clicked), as plain data. An Input with a feed
// observer reports each outer feeding call once, so a recorder can keep every input a run saw and
// ApplyInputFeed can give the same calls to another World in the same order.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class World;

struct InputFeed {
  // The stored values of the kinds are part of saved files: append, never renumber.
  enum class Kind : uint8_t {
    Pointer = 0,          // position, flag = held (Input::SetPointer)
    PointerPosition = 1,  // position
    MouseButton = 2,      // a = button, flag = held
    Key = 3,              // a = KeyCode, flag = held
    TouchBegin = 4,       // a = finger id, position
    TouchMove = 5,        // a = finger id, position
    TouchEnd = 6,         // a = finger id, position when flag (moved there first)
    TouchCancel = 7,      // a = finger id
    ReleaseAll = 8,
    ApplicationPause = 9,  // flag = paused (World::SendApplicationPause)
    Screen = 10,           // a = width, b = height pixels, position.x = dpi
    GamepadButton = 11,    // a = GamepadButton, flag = held
    GamepadAxis = 12,      // a = GamepadAxis, position.x = value
    ReleaseGamepad = 13,
    GuiClick = 14,  // a = ImmediateGui::LabelHash of the clicked button's text
  };
  static constexpr int KIND_COUNT = 15;

  Kind kind = Kind::Pointer;
  int32_t a = 0;
  int32_t b = 0;
  Vec2 position{0.0f};
  bool flag = false;

  bool operator==(const InputFeed&) const = default;
};

// The kind's name for messages ("Pointer", "TouchBegin"); "?" for a value outside the kinds.
const char* InputFeedKindName(InputFeed::Kind kind);

// Makes the call feed stands for on world (its Input, its application pause, its screen size, its
// immediate-mode GUI's next pass).
void ApplyInputFeed(World& world, const InputFeed& feed);

}  // namespace engine
