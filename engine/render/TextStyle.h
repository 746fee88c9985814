// The text enumerations shared by world text (TextMesh) and interface text (Text): where a text
// block sits relative to its anchor point or rectangle, and the font style.
#pragma once

#include "engine/core/Reflect.h"

namespace engine {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
enum class FontStyle { Normal, Bold, Italic, BoldItalic };

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
                  "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")
ENGINE_ENUM_NAMES(engine::FontStyle, "Normal", "Bold", "Italic", "BoldItalic")
