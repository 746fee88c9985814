#include "engine/backend/sdl/GlTextureCache.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Texture2D.h"

namespace engine::gl {

namespace {

// Where a texel of a level n texels wide samples the level of `from` texels above it: the two
// texels around its centre there (clamped to the edge) and the far one's weight in 1/256ths,
// the fixed point a software driver's filtering uses.
struct Tap {
  size_t lo = 0, hi = 0;
  int weight = 0;
};

std::vector<Tap> Taps(int from, int n) {
  std::vector<Tap> taps(static_cast<size_t>(n));
  const float scale = static_cast<float>(from) / static_cast<float>(n);
  for (int i = 0; i < n; ++i) {
    const float at = (static_cast<float>(i) + 0.5f) * scale - 0.5f;
    const float lo = std::floor(at);
    Tap& t = taps[static_cast<size_t>(i)];
    t.weight = static_cast<int>(std::lround((at - lo) * 256.0f));
    t.lo = static_cast<size_t>(std::clamp(static_cast<int>(lo), 0, from - 1));
    t.hi = static_cast<size_t>(std::clamp(static_cast<int>(lo) + 1, 0, from - 1));
  }
  return taps;
}

int Lerp(int a, int b, int weight) { return (a * 256 + (b - a) * weight + 128) >> 8; }

}  // namespace

void HalveMipmapLevel(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst) {
  const int dw = std::max(1, w / 2), dh = std::max(1, h / 2);
  dst.resize(static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4);
  const std::vector<Tap> xs = Taps(w, dw), ys = Taps(h, dh);
  const auto row = static_cast<size_t>(w) * 4;
  size_t out = 0;
  for (const Tap& ty : ys) {
    const uint8_t* top = &src[ty.lo * row];
    const uint8_t* bottom = &src[ty.hi * row];
    for (const Tap& tx : xs) {
      for (size_t c = 0; c < 4; ++c) {
        const int upper = Lerp(top[tx.lo * 4 + c], top[tx.hi * 4 + c], tx.weight);
        const int lower = Lerp(bottom[tx.lo * 4 + c], bottom[tx.hi * 4 + c], tx.weight);
        dst[out++] = static_cast<uint8_t>(Lerp(upper, lower, ty.weight));
      }
    }
  }
}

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
    // Sampled as most sprites are (a power of two, mipmapped, linear, clamped): a software driver
    // compiles a shader variant for each sampler state it meets, and plain panels then share the
    // sprites'. Every filter of an all-white texture gives exactly white.
    const std::vector<uint8_t> px(2 * 2 * 4, 255);
    glGenTextures(1, &white_);
    glBindTexture(GL_TEXTURE_2D, white_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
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
  int w = tex.width(), h = tex.height();
  for (GLint level = 1; w > 1 || h > 1; ++level) {
    HalveMipmapLevel(scratch_, w, h, level_);
    w = std::max(1, w / 2);
    h = std::max(1, h / 2);
    glTexImage2D(GL_TEXTURE_2D, level, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, level_.data());
    scratch_.swap(level_);
  }
  const bool point = tex.filterMode == FilterMode::Point;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = tex.wrapMode == TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  e.version = tex.version();
  return e.texture;
}

}  // namespace engine::gl
