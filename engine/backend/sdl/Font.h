// Font: one TrueType face (stb_truetype) whose glyphs are made on first use as signed distance
// fields in the shared GlyphAtlas (one bitmap for every size). Measures are in em units, y up from
// the baseline. Owns the font file's bytes; the FontLibrary owns the atlas.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine::gl {

class GlyphAtlas;

struct Glyph {
  float advance = 0;   // em
  Vec2 quadMin{0.0f};  // em, relative to the pen on the baseline (padding included)
  Vec2 quadMax{0.0f};
  Vec2 uvMin{0.0f};  // atlas coordinates (0..1, v down from the atlas's top row)
  Vec2 uvMax{0.0f};
  bool visible = false;  // has a bitmap (a space has none)
};

class Font {
 public:
  // Pixels per em of the distance-field bitmaps, and the distance they encode on either side of
  // the outline (pixels at that size).
  static constexpr float BAKE_EM = 56.0f;
  static constexpr int SDF_PADDING = 8;

  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads a .ttf file; false with error "<file>: <reason>" and the font as it was. Only a face
  // that passes CheckTrueType reaches the rasteriser.
  bool Load(const std::string& path, std::string& error);
  // The same for a font file's bytes already read; path names it in error.
  bool LoadBytes(std::vector<unsigned char> bytes, const std::string& path, std::string& error);
  bool loaded() const { return loaded_; }
  // What a successful Load left out (a damaged kerning table), or empty.
  const std::string& note() const { return note_; }
  // Whether every codepoint in [first, last] maps to a glyph the face has (or to none), which
  // another reader of the same bytes needs when it looks up every glyph of a range.
  bool MapsWithinGlyphs(uint32_t first, uint32_t last) const;

  float ascent() const { return ascent_; }    // em above the baseline
  float descent() const { return descent_; }  // em below it (positive)
  float lineGap() const { return lineGap_; }
  // Baseline-to-baseline distance of single-spaced lines, em.
  float lineHeight() const { return ascent_ + descent_ + lineGap_; }

  // The glyph of codepoint (made and packed on first use; a face without it draws '?').
  const Glyph& GetGlyph(uint32_t codepoint, GlyphAtlas& atlas);
  // Extra advance between two codepoints, em. Remembered per pair: the face's kerning tables are
  // searched once, not for every glyph of every text laid out each frame.
  float Kerning(uint32_t left, uint32_t right) const;

  // The face's file as read (empty before a successful Load).
  const std::vector<unsigned char>& bytes() const;
  // The glyphs made so far, and taking over glyphs made by an earlier run of the same face
  // into the same atlas layout (see BakedGlyphs.h).
  const std::unordered_map<uint32_t, Glyph>& glyphs() const { return glyphs_; }
  void AdoptGlyphs(std::unordered_map<uint32_t, Glyph> glyphs) { glyphs_ = std::move(glyphs); }

 private:
  // The glyph codepoint maps to, 0 (the missing glyph) when the face has none.
  int GlyphIndex(uint32_t codepoint) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool loaded_ = false;
  std::string note_;
  float ascent_ = 0.8f;
  float descent_ = 0.2f;
  float lineGap_ = 0;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  mutable std::unordered_map<uint64_t, float> kerning_;  // (left << 32 | right) -> em
};

// Decodes one UTF-8 sequence at text[i] and advances i; malformed bytes read as U+FFFD.
uint32_t NextCodepoint(const std::string& text, size_t& i);

}  // namespace engine::gl
