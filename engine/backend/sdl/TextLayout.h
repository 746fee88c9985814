// TextLayout: places the glyphs of a text block — lines split at '\n' and, when a wrap width
// is given, at spaces — for a font at an em size, each line aligned inside the block. Pure
// CPU work shared by the interface text and the 3D text, so both measure text the same way.
// The result's coordinates have the block's top-left corner at the origin, y up.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::gl {

class Font;
class GlyphAtlas;

struct GlyphQuad {
  Vec2 min{0.0f};  // block units, y up
  Vec2 max{0.0f};
  Vec2 uvMin{0.0f};
  Vec2 uvMax{0.0f};
};

struct TextLayoutParams {
  float emSize = 16;      // units per em
  float lineAdvance = 0;  // baseline to baseline; 0: the font's line height
  float wrapWidth = 0;    // lines wider than this break at spaces; 0: no wrapping
  float alignment = 0;    // 0 left, 0.5 centre, 1 right, inside the block's width
  float blockWidth = 0;   // the width lines align in; 0: the widest line
};

struct TextBlock {
  std::vector<GlyphQuad> quads;
  std::vector<float> lineWidths;  // units
  Vec2 size{0.0f};                // widest line (or blockWidth) x height of the lines
  float firstBaseline = 0;        // distance from the top to the first baseline
};

// Lays text out into out (cleared first). Uses only the glyphs' metrics and atlas places.
void LayoutText(Font& font, GlyphAtlas& atlas, const std::string& text, const TextLayoutParams& params, TextBlock& out);

// The lines text breaks into for the wrap width (the same breaking LayoutText uses).
std::vector<std::string> BreakLines(Font& font, GlyphAtlas& atlas, const std::string& text, float emSize,
                                    float wrapWidth);

// Width of one line of text at emSize, units.
float MeasureLine(Font& font, GlyphAtlas& atlas, const std::string& line, float emSize);

}  // namespace engine::gl
