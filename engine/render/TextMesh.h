// TextMesh: a line or block of text placed in the world by its object's transform, in its
// local XY plane, read from the front (looking along +Z). The renderer lays the glyphs out;
// this class gives the sizes and the anchor so every renderer places text the same way. A
// MeshRenderer on the same object tints the text with its material (and hides it when
// disabled). Owns nothing; nothing runs per frame.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/render/TextStyle.h"

namespace engine {

enum class TextAlignment { Left, Center, Right };

class TextMesh : public Component {
  ENGINE_COMPONENT(TextMesh)
 public:
  static constexpr int DEFAULT_FONT_SIZE = 13;
  // Local units per font-size point at characterSize 1: a line of size 13 is 1.3 units tall.
  static constexpr float UNITS_PER_POINT = 0.1f;

  std::string text;
  Color color = Color::White();
  float characterSize = 1.0f;  // scales the whole text
  int fontSize = 0;            // points; 0 uses DEFAULT_FONT_SIZE
  FontStyle fontStyle = FontStyle::Normal;
  float lineSpacing = 1.0f;                       // multiple of the line height between baselines
  TextAnchor anchor = TextAnchor::UpperLeft;      // which point of the text block sits at the origin
  TextAlignment alignment = TextAlignment::Left;  // how lines shorter than the block line up

  void SetText(std::string t) { text = std::move(t); }

  int effectiveFontSize() const { return fontSize > 0 ? fontSize : DEFAULT_FONT_SIZE; }
  // Height of one line in the object's local units (font size x characterSize x UNITS_PER_POINT).
  float lineHeight() const;
  // The text split at '\n' (a trailing newline gives a last empty line).
  std::vector<std::string> Lines() const;
  // The anchor as a fraction of the text block, (0, 0) = lower left, (1, 1) = upper right: a
  // block of width w and height h is drawn from -pivot * (w, h) to (1 - pivot) * (w, h).
  Vec2 AnchorPivot() const;
  // 0, 0.5 or 1: where a line of width lw sits inside a block of width w: x = (w - lw) * this.
  float AlignmentFactor() const;

  void Reflect(Reflector& r) override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::TextAlignment, "Left", "Center", "Right")
