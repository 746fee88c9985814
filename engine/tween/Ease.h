// Ease: the easing curves a tween or a sequence can run its time through, the standard Penner
// set. An ease maps the fraction of a play that has elapsed (0..1) to the fraction of the change
// applied; Back and Elastic curves leave 0..1 on the way (overshoot). Pure functions, no state.
#pragma once

#include "engine/core/Reflect.h"

namespace engine {

enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

// The ease a tween uses unless it is given another.
constexpr Ease DEFAULT_EASE = Ease::OutQuad;
// How far the Back eases swing past their ends.
constexpr float BACK_OVERSHOOT = 1.70158f;

// The eased fraction at t. t is clamped to [0, 1]; the ends map exactly onto 0 and 1.
float EvaluateEase(Ease ease, float t);

}  // namespace engine

ENGINE_ENUM_NAMES(engine::Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic",
                  "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint", "InOutQuint",
                  "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InElastic", "OutElastic",
                  "InOutElastic", "InBack", "OutBack", "InOutBack", "InBounce", "OutBounce", "InOutBounce")
