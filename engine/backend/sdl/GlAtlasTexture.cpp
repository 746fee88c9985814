/*
 * Keeps one GL texture in step with the atlas by comparing version numbers, sending everything the
 * first time and afterwards just the changed band of rows.
 */
#include "engine/backend/sdl/GlAtlasTexture.h"

#include "engine/backend/sdl/GlyphAtlas.h"

namespace engine::gl {

GlAtlasTexture::~GlAtlasTexture() {
  if (texture_) glDeleteTextures(1, &texture_);
}

GLuint GlAtlasTexture::Sync(const GlyphAtlas& atlas) {
  if (texture_ && version_ == atlas.version()) return texture_;
  const bool fresh = texture_ == 0;
  if (fresh) glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // Rows are tightly packed single bytes, so the default alignment of 4 would misread a width that
  // is not a multiple of 4; it is put back after the upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (fresh) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    // Only the rows new glyphs went to: the whole atlas is megabytes, a glyph a few rows.
    const GlyphAtlas::Rows rows = atlas.ChangedSince(version_);
    // An empty band skips the upload, while the version is still recorded below.
    if (rows.bottom > rows.top)
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, rows.top, atlas.size(), rows.bottom - rows.top, GL_RED, GL_UNSIGNED_BYTE,
                      atlas.pixels().data() + static_cast<size_t>(rows.top) * static_cast<size_t>(atlas.size()));
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  version_ = atlas.version();
  return texture_;
}

}  // namespace engine::gl
