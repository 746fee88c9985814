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
  // first screens do not stall while their text is first drawn. With bakedFile (a file that
  // WriteBakedGlyphs made, see BakedGlyphs.h) it takes them from there when that file was made
  // from these fonts, and makes them only when it was not or cannot be read (a damaged file is
  // logged).
  void Prebake(const std::string& bakedFile = "");
  // The face to draw with (bold or regular, falling back to the other), or nullptr.
  Font* Get(bool bold);
  // The face itself, loaded or not (no falling back).
  Font& face(bool bold) { return bold ? bold_ : regular_; }
  const Font& face(bool bold) const { return bold ? bold_ : regular_; }
  GlyphAtlas& atlas() { return atlas_; }
  const GlyphAtlas& atlas() const { return atlas_; }

 private:
  Font regular_;
  Font bold_;
  GlyphAtlas atlas_{2048};
};

}  // namespace engine::gl
