// GlTextureCache: the GPU copies of Texture2D assets (sprites, material textures), uploaded
// once and again when the texture's version changes, keyed by object id like GlMeshCache.
// Texels are stored with premultiplied alpha (shaders expect that). Also holds a 1x1 white texture for untextured
// draws. Owns its GL textures; needs a current GL context for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Texture2D;
}

namespace engine::gl {

class GlTextureCache {
 public:
  GlTextureCache() = default;
  ~GlTextureCache();
  GlTextureCache(const GlTextureCache&) = delete;
  GlTextureCache& operator=(const GlTextureCache&) = delete;

  // The GL texture of tex (uploaded when new or changed); the white texture for an empty one.
  GLuint Get(const Texture2D& tex, uint64_t frame);
  GLuint White();
  void Sweep(uint64_t frame, uint64_t maxAge);
  void Clear();

 private:
  struct Entry {
    GLuint texture = 0;
    uint64_t version = 0;
    uint64_t lastUsed = 0;
  };
  std::unordered_map<ObjectId, Entry, ObjectIdHash> entries_;
  GLuint white_ = 0;
  std::vector<uint8_t> scratch_;
  std::vector<uint8_t> level_;
};

// The next smaller mipmap level of an RGBA8 image of w x h texels (max(1, w / 2) x max(1, h / 2)
// texels into dst, resized), filtered as the software driver's own mipmap generation does (to
// the bit): each texel samples the larger level bilinearly at its centre, edges clamped, in 8-bit
// fixed point, so an even size averages 2 x 2 texels. Made on the CPU because a software driver compiles a blit shader
// the first time it generates mipmaps, which costs far more at start than the few small textures' filtering.
void HalveMipmapLevel(const std::vector<uint8_t>& src, int w, int h, std::vector<uint8_t>& dst);

}  // namespace engine::gl
