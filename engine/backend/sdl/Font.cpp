#include "engine/backend/sdl/Font.h"

#include <cstdlib>
#include <vector>

#include "engine/backend/sdl/FontCheck.h"
#include "engine/backend/sdl/GlyphAtlas.h"
#include "engine/io/FileRead.h"

#define STBTT_STATIC  // keeps the rasteriser's symbols local, so other parts may use it too
// The rasteriser's own checks stop the game in every build (as a failed assertion would in a
// debug build): the font check must keep a face from reaching them, and the fuzzer sees it if not.
#define STBTT_assert(x) ((x) ? (void)0 : std::abort())
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::gl {

struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float bakeScale = 1;  // font units -> pixels at BAKE_EM
  float emScale = 1;    // font units -> em
  int numGlyphs = 0;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Load(const std::string& path, std::string& error) {
  // The new face is read and checked on the side: a failed load leaves this font as it was, so
  // the rasteriser never keeps a pointer into bytes that were replaced.
  std::string text;
  const FileReadResult read = ReadFileCapped(path, MAX_ASSET_FILE_BYTES, text);
  if (!read.ok) {
    error = path + ": cannot read the font file (" + read.error + ")";
    return false;
  }
  return LoadBytes(std::vector<unsigned char>(text.begin(), text.end()), path, error);
}

bool Font::LoadBytes(std::vector<unsigned char> bytes, const std::string& path, std::string& error) {
  auto impl = std::make_unique<Impl>();
  impl->data = std::move(bytes);
  const FontCheck check = CheckTrueType(impl->data.data(), impl->data.size());
  if (!check.problem.empty()) {
    error = path + ": " + check.problem;
    return false;
  }
  if (!stbtt_InitFont(&impl->info, impl->data.data(), 0)) {
    error = path + ": not a TrueType font";
    return false;
  }
  // A damaged kerning table is left out rather than read.
  if (!check.gposUsable) impl->info.gpos = 0;
  if (!check.kernUsable) impl->info.kern = 0;
  impl->numGlyphs = check.numGlyphs;
  note_ = check.note.empty() ? "" : path + ": " + check.note;
  impl->bakeScale = stbtt_ScaleForMappingEmToPixels(&impl->info, BAKE_EM);
  impl->emScale = impl->bakeScale / BAKE_EM;
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&impl->info, &a, &d, &g);
  ascent_ = static_cast<float>(a) * impl->emScale;
  descent_ = static_cast<float>(-d) * impl->emScale;
  lineGap_ = static_cast<float>(g) * impl->emScale;
  impl_ = std::move(impl);
  glyphs_.clear();
  kerning_.clear();
  loaded_ = true;
  return true;
}

int Font::GlyphIndex(uint32_t codepoint) const {
  const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
  // A character map may name glyphs the font does not have: those are the missing glyph.
  return index > 0 && index < impl_->numGlyphs ? index : 0;
}

bool Font::MapsWithinGlyphs(uint32_t first, uint32_t last) const {
  if (!loaded_) return false;
  for (uint32_t c = first; c <= last; ++c) {
    const int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(c));
    if (index < 0 || index >= impl_->numGlyphs) return false;
  }
  return true;
}

const Glyph& Font::GetGlyph(uint32_t codepoint, GlyphAtlas& atlas) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (loaded_) {
    int index = GlyphIndex(codepoint);
    if (index == 0 && codepoint != '?' && codepoint > ' ') return glyphs_[codepoint] = GetGlyph('?', atlas);
    int adv = 0, lsb = 0;
    stbtt_GetGlyphHMetrics(&impl_->info, index, &adv, &lsb);
    g.advance = static_cast<float>(adv) * impl_->emScale;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    const float distScale = 128.0f / static_cast<float>(SDF_PADDING);
    unsigned char* sdf =
        stbtt_GetGlyphSDF(&impl_->info, impl_->bakeScale, index, SDF_PADDING, 128, distScale, &w, &h, &xoff, &yoff);
    if (sdf) {
      int x = 0, y = 0;
      if (atlas.Add(w, h, sdf, x, y)) {
        const float s = static_cast<float>(atlas.size());
        g.quadMin = {static_cast<float>(xoff) / BAKE_EM, -static_cast<float>(yoff + h) / BAKE_EM};
        g.quadMax = {static_cast<float>(xoff + w) / BAKE_EM, -static_cast<float>(yoff) / BAKE_EM};
        g.uvMin = {static_cast<float>(x) / s, static_cast<float>(y) / s};
        g.uvMax = {static_cast<float>(x + w) / s, static_cast<float>(y + h) / s};
        g.visible = true;
      }
      stbtt_FreeSDF(sdf, nullptr);
    }
  }
  return glyphs_[codepoint] = g;
}

float Font::Kerning(uint32_t left, uint32_t right) const {
  if (!loaded_) return 0;
  if (!impl_->info.gpos && !impl_->info.kern) return 0;
  const uint64_t pair = static_cast<uint64_t>(left) << 32 | right;
  const auto known = kerning_.find(pair);
  if (known != kerning_.end()) return known->second;
  const float k =
      static_cast<float>(stbtt_GetGlyphKernAdvance(&impl_->info, GlyphIndex(left), GlyphIndex(right))) * impl_->emScale;
  kerning_.emplace(pair, k);
  return k;
}

const std::vector<unsigned char>& Font::bytes() const { return impl_->data; }

uint32_t NextCodepoint(const std::string& text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i++);
  if (c < 0x80) return c;
  int extra = (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
  if (extra < 0) return 0xFFFD;
  uint32_t cp = c & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (byte(i++) & 0x3F);
  }
  return cp;
}

}  // namespace engine::gl
