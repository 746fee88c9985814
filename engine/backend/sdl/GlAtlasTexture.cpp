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
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (fresh) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.size(), atlas.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, atlas.size(), atlas.size(), GL_RED, GL_UNSIGNED_BYTE,
                    atlas.pixels().data());
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  version_ = atlas.version();
  return texture_;
}

}  // namespace engine::gl
