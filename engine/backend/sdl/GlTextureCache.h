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
};

}  // namespace engine::gl
