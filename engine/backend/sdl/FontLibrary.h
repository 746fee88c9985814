// FontLibrary: the two faces the game draws text with (DejaVu Sans and DejaVu Sans Bold from
// the Debian fonts package) and the glyph atlas they share. Owns both fonts and the atlas;
// the renderers borrow them. A face that cannot be read is logged once and its text is drawn
// with the other face (or not at all when neither loads).
#pragma once

#include <string>

#include "engine/backend/sdl/Font.h"
#include "engine/backend/sdl/GlyphAtlas.h"

namespace engine::gl {

class FontLibrary {
 public:
  static constexpr const char* REGULAR_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* BOLD_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  explicit FontLibrary(const std::string& regularPath = REGULAR_PATH, const std::string& boldPath = BOLD_PATH);

  // Makes the printable ASCII glyphs of both faces now (about a millisecond a glyph), so the
  // first screens do not stall while their text is first drawn.
  void Prebake();
  // The face to draw with (bold or regular, falling back to the other), or nullptr.
  Font* Get(bool bold);
  GlyphAtlas& atlas() { return atlas_; }

 private:
  Font regular_;
  Font bold_;
  GlyphAtlas atlas_{2048};
};

}  // namespace engine::gl
