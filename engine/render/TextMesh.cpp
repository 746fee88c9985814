/*
 * Works out the measurements a text layout needs from the component's fields: line height, split
 * lines, anchor and alignment fractions. Each result is computed afresh, so field changes show at
 * the next call.
 */
#include "engine/render/TextMesh.h"

namespace engine {

float TextMesh::lineHeight() const { return static_cast<float>(effectiveFontSize()) * characterSize * UNITS_PER_POINT; }

std::vector<std::string> TextMesh::Lines() const {
  std::vector<std::string> out;
  size_t start = 0;
  // Empty text still yields one empty line.
  while (true) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

Vec2 TextMesh::AnchorPivot() const {
  // Reads the value as row times 3 plus column, rows counted from the top: 5 gives (1, 0.5).
  int i = static_cast<int>(anchor);
  float x = static_cast<float>(i % 3) * 0.5f;
  float y = 1.0f - static_cast<float>(i / 3) * 0.5f;
  return {x, y};
}

float TextMesh::AlignmentFactor() const {
  switch (alignment) {
    case TextAlignment::Left:
      return 0.0f;
    case TextAlignment::Center:
      return 0.5f;
    case TextAlignment::Right:
      return 1.0f;
  }
  // Reached only by a value outside the three names.
  return 0.0f;
}

void TextMesh::Reflect(Reflector& r) {
  Component::Reflect(r);
  Field(r, "text", text);
  Field(r, "color", color);
  Field(r, "characterSize", characterSize);
  Field(r, "fontSize", fontSize);
  Field(r, "fontStyle", fontStyle);
  Field(r, "lineSpacing", lineSpacing);
  Field(r, "anchor", anchor);
  Field(r, "alignment", alignment);
}

}  // namespace engine
