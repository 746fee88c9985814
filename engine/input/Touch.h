// Touch: one finger on the screen as the input reports it for the current frame. Plain value;
// Input keeps the live list and answers copies.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

enum class TouchPhase {
  Began,       // the finger touched the screen this frame
  Moved,       // it moved this frame
  Stationary,  // it is down and did not move this frame
  Ended,       // it left the screen this frame (reported for this one frame, then dropped)
  Canceled,    // the platform took it away (reported for one frame, then dropped)
};

struct Touch {
  int fingerId = 0;
  Vec2 position{0.0f};       // screen pixels, origin bottom-left
  Vec2 deltaPosition{0.0f};  // movement since the previous frame, pixels
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TouchPhase, "Began", "Moved", "Stationary", "Ended", "Canceled")
