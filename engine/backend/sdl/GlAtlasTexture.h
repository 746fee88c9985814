// GlAtlasTexture: the GL copy of the glyph atlas (one red channel), brought up to date before
// text is drawn whenever new glyphs were packed (the rows they went to only). Owns its texture;
// needs a current GL context.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>

namespace engine::gl {

class GlyphAtlas;

class GlAtlasTexture {
 public:
  GlAtlasTexture() = default;
  ~GlAtlasTexture();
  GlAtlasTexture(const GlAtlasTexture&) = delete;
  GlAtlasTexture& operator=(const GlAtlasTexture&) = delete;

  // The texture, uploaded again when the atlas changed since the last call.
  GLuint Sync(const GlyphAtlas& atlas);

 private:
  GLuint texture_ = 0;
  uint64_t version_ = 0;
};

}  // namespace engine::gl
