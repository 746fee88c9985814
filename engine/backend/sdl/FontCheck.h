// CheckTrueType: decides whether a font file's bytes may be handed to the TrueType rasteriser.
// The rasteriser trusts every offset and count it reads, so a truncated, empty or hostile file
// makes it read outside the buffer, recurse without end or abort on a format it does not know.
// The check walks what it reads for the calls the game makes (the table directory, head, maxp,
// hhea and hmtx, the chosen cmap subtable, loca and every glyph's outline and components, and the
// pair-kerning parts of GPOS and kern) and refuses a face whose reads would leave the file.
#pragma once

#include <cstddef>
#include <string>

namespace engine::gl {

struct FontCheck {
  // Empty when the face can be used; otherwise what is wrong, for a log line.
  std::string problem;
  // The kerning tables are optional: a damaged one is left out (kerning off) rather than the face.
  bool kernUsable = false;
  bool gposUsable = false;
  // What was left out, for one log line (empty when nothing was).
  std::string note;
  int numGlyphs = 0;
};

// Walks the font in data[0, size). A glyph index the character map yields at or beyond
// numGlyphs is not covered: callers treat it as the missing glyph (index 0).
FontCheck CheckTrueType(const unsigned char* data, size_t size);

}  // namespace engine::gl
