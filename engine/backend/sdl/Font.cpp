#include "engine/backend/sdl/Font.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/backend/sdl/GlyphAtlas.h"

#define STBTT_STATIC  // keeps the rasteriser's symbols local, so other parts may use it too
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine::gl {

struct Font::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float bakeScale = 1;  // font units -> pixels at BAKE_EM
  float emScale = 1;    // font units -> em
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

bool Font::Load(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot open the font file";
    return false;
  }
  impl_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (impl_->data.empty()) {
    error = path + ": the font file is empty";
    return false;
  }
  int offset = stbtt_GetFontOffsetForIndex(impl_->data.data(), 0);
  if (offset < 0 || !stbtt_InitFont(&impl_->info, impl_->data.data(), offset)) {
    error = path + ": not a TrueType font";
    return false;
  }
  impl_->bakeScale = stbtt_ScaleForMappingEmToPixels(&impl_->info, BAKE_EM);
  impl_->emScale = impl_->bakeScale / BAKE_EM;
  int a = 0, d = 0, g = 0;
  stbtt_GetFontVMetrics(&impl_->info, &a, &d, &g);
  ascent_ = static_cast<float>(a) * impl_->emScale;
  descent_ = static_cast<float>(-d) * impl_->emScale;
  lineGap_ = static_cast<float>(g) * impl_->emScale;
  glyphs_.clear();
  loaded_ = true;
  return true;
}

const Glyph& Font::GetGlyph(uint32_t codepoint, GlyphAtlas& atlas) {
  auto it = glyphs_.find(codepoint);
  if (it != glyphs_.end()) return it->second;
  Glyph g;
  if (loaded_) {
    int index = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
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
  return static_cast<float>(
             stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) *
         impl_->emScale;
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
