// RectMask2D: clips everything under its object to its rectangle, for drawing and for the
// pointer (a scroll view's viewport). Needs a RectTransform on the same object. No per-frame work.
#pragma once

#include "engine/core/Component.h"

namespace engine {

class RectMask2D : public Component {
  ENGINE_COMPONENT(RectMask2D)
};

}  // namespace engine
