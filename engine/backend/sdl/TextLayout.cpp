/*
 * Breaks a string into lines, then walks each line's code points with a pen, turning glyph metrics
 * in ems into quads in block units. LayoutText gets its lines from BreakLines, which tries
 * candidates with MeasureLine, and measures each finished line again to align it. Its pen adds
 * kerning and advance just as MeasureLine does, so a change to one must be made in the other or
 * aligned text drifts.
 */
#include "engine/backend/sdl/TextLayout.h"

#include <algorithm>

#include "engine/backend/sdl/Font.h"

namespace engine::gl {

float MeasureLine(Font& font, GlyphAtlas& atlas, const std::string& line, float emSize) {
  float w = 0;
  uint32_t prev = 0;
  // The loop has no step of its own: NextCodepoint moves i on.
  for (size_t i = 0; i < line.size();) {
    uint32_t cp = NextCodepoint(line, i);
    if (prev) w += font.Kerning(prev, cp);
    w += font.GetGlyph(cp, atlas).advance;
    prev = cp;
  }
  return w * emSize;
}

std::vector<std::string> BreakLines(Font& font, GlyphAtlas& atlas, const std::string& text, float emSize,
                                    float wrapWidth) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth <= 0 || MeasureLine(font, atlas, para, emSize) <= wrapWidth) {
      lines.push_back(para);
    } else {
      // Greedy: take words while the line fits; a word wider than the line stands alone.
      std::string line;
      size_t p = 0;
      while (p <= para.size()) {
        size_t sp = para.find(' ', p);
        std::string word = para.substr(p, sp == std::string::npos ? std::string::npos : sp - p);
        std::string candidate = line.empty() ? word : line + " " + word;
        // The empty-line test lets an overwide word be placed without pushing an empty line ahead
        // of it. The space at a break goes into neither line.
        if (!line.empty() && MeasureLine(font, atlas, candidate, emSize) > wrapWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (sp == std::string::npos) break;
        p = sp + 1;
      }
      lines.push_back(line);
    }
    // Empty text, or a final newline, still yields an empty line, so LayoutText can subtract 1
    // from the line count without wrapping round.
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

void LayoutText(Font& font, GlyphAtlas& atlas, const std::string& text, const TextLayoutParams& params,
                TextBlock& out) {
  out.quads.clear();
  out.lineWidths.clear();
  const float em = params.emSize;
  const float advance = params.lineAdvance > 0 ? params.lineAdvance : font.lineHeight() * em;
  std::vector<std::string> lines = BreakLines(font, atlas, text, em, params.wrapWidth);
  float widest = 0;
  for (const std::string& l : lines) {
    out.lineWidths.push_back(MeasureLine(font, atlas, l, em));
    widest = std::max(widest, out.lineWidths.back());
  }
  const float blockWidth = params.blockWidth > 0 ? params.blockWidth : widest;
  out.firstBaseline = font.ascent() * em;
  out.size = {blockWidth, static_cast<float>(lines.size() - 1) * advance + (font.ascent() + font.descent()) * em};
  for (size_t li = 0; li < lines.size(); ++li) {
    const std::string& line = lines[li];
    float x = (blockWidth - out.lineWidths[li]) * params.alignment;
    const float baseline = -out.firstBaseline - static_cast<float>(li) * advance;
    uint32_t prev = 0;
    for (size_t i = 0; i < line.size();) {
      uint32_t cp = NextCodepoint(line, i);
      if (prev) x += font.Kerning(prev, cp) * em;
      const Glyph& g = font.GetGlyph(cp, atlas);
      if (g.visible) {
        out.quads.push_back({{x + g.quadMin.x * em, baseline + g.quadMin.y * em},
                             {x + g.quadMax.x * em, baseline + g.quadMax.y * em},
                             g.uvMin,
                             g.uvMax});
      }
      x += g.advance * em;
      prev = cp;
    }
  }
}

}  // namespace engine::gl
