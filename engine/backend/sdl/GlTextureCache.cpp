#include "engine/backend/sdl/GlTextureCache.h"

#include "engine/render/Texture2D.h"

namespace engine::gl {

GlTextureCache::~GlTextureCache() { Clear(); }

void GlTextureCache::Clear() {
  for (auto& [id, e] : entries_) glDeleteTextures(1, &e.texture);
  entries_.clear();
  if (white_) glDeleteTextures(1, &white_);
  white_ = 0;
}

void GlTextureCache::Sweep(uint64_t frame, uint64_t maxAge) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.lastUsed + maxAge < frame) {
      glDeleteTextures(1, &it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

GLuint GlTextureCache::White() {
  if (!white_) {
    const uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  }
  return white_;
}

GLuint GlTextureCache::Get(const Texture2D& tex, uint64_t frame) {
  if (tex.width() <= 0 || tex.height() <= 0 ||
      tex.pixels().size() < static_cast<size_t>(tex.width()) * static_cast<size_t>(tex.height()) * 4)
    return White();
  Entry& e = entries_[tex.Id()];
  e.lastUsed = frame;
  if (e.texture && e.version == tex.version()) return e.texture;
  if (!e.texture) glGenTextures(1, &e.texture);
  glBindTexture(GL_TEXTURE_2D, e.texture);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Stored premultiplied, so filtering never bleeds the colour of transparent texels into edges.
  const std::vector<uint8_t>& src = tex.pixels();
  scratch_.resize(src.size());
  for (size_t i = 0; i + 3 < src.size(); i += 4) {
    const unsigned a = src[i + 3];
    scratch_[i] = static_cast<uint8_t>((src[i] * a + 127) / 255);
    scratch_[i + 1] = static_cast<uint8_t>((src[i + 1] * a + 127) / 255);
    scratch_[i + 2] = static_cast<uint8_t>((src[i + 2] * a + 127) / 255);
    scratch_[i + 3] = static_cast<uint8_t>(a);
  }
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex.width(), tex.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, scratch_.data());
  const bool point = tex.filterMode == FilterMode::Point;
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = tex.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  e.version = tex.version();
  return e.texture;
}

}  // namespace engine::gl
