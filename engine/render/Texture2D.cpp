#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/io/ContentCache.h"
#include "engine/io/FileRead.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {
uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.0f)); }

uint32_t BigEndian32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// What the chunks of a PNG would make the decoder do wrong, or "". It grows its image-data
// buffer to each chunk's declared length before it reads the chunk, so a small file whose chunk
// declares gigabytes costs gigabytes: every chunk up to IEND must fit in the file. And it copies
// an empty first image-data chunk into a buffer it has not made yet (a null pointer, undefined
// behaviour); such a file holds no image before that chunk anyway.
std::string ChunkProblem(std::span<const uint8_t> bytes) {
  size_t pos = 8;  // past the signature
  bool seenImageData = false;
  while (pos + 8 <= bytes.size()) {
    const uint32_t length = BigEndian32(bytes.data() + pos);
    const std::string type(reinterpret_cast<const char*>(bytes.data() + pos + 4), 4);
    if (type == "IDAT" && !seenImageData && length == 0) return "its first IDAT chunk is empty; expected image data";
    seenImageData = seenImageData || type == "IDAT";
    if (length > bytes.size() - pos - 8)
      return "a chunk at byte " + std::to_string(pos) + " declares " + std::to_string(length) + " bytes but only " +
             std::to_string(bytes.size() - pos - 8) + " remain";
    if (type == "IEND") return "";
    pos += 12 + static_cast<size_t>(length);  // length, type, data, check
  }
  return "";  // a file cut at a chunk's edge: the decoder reports it
}
// A decoded image file, kept for the next World that loads the same file (see ContentCache).
struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

ContentCache<DecodedImage>& DecodedImages() {
  static ContentCache<DecodedImage> cache;
  return cache;
}
}  // namespace

Texture2D::Texture2D(int width, int height, Color fill) : width_(std::max(0, width)), height_(std::max(0, height)) {
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  for (size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = ToByte(fill.r);
    pixels_[i + 1] = ToByte(fill.g);
    pixels_[i + 2] = ToByte(fill.b);
    pixels_[i + 3] = ToByte(fill.a);
  }
}

Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::Clear();
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

void Texture2D::SetPixel(int x, int y, const Color& c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 4;
  pixels_[i] = ToByte(c.r);
  pixels_[i + 1] = ToByte(c.g);
  pixels_[i + 2] = ToByte(c.b);
  pixels_[i + 3] = ToByte(c.a);
}

void Texture2D::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
  size_t need = static_cast<size_t>(std::max(0, width)) * static_cast<size_t>(std::max(0, height)) * 4;
  if (rgba.size() != need) {
    // A wrong-sized buffer would make the renderer read past its end; keep the old image.
    Log::Error("Texture2D::SetPixels: " + std::to_string(rgba.size()) + " bytes given for " + std::to_string(width) +
               " x " + std::to_string(height) + " pixels (expected " + std::to_string(need) + ")");
    assert(false && "Texture2D::SetPixels: wrong buffer size");
    return;
  }
  width_ = width;
  height_ = height;
  pixels_ = std::move(rgba);
  Apply();
}

bool Texture2D::LoadPng(const std::string& filePath, std::string& error) {
  if (std::shared_ptr<const DecodedImage> kept = DecodedImages().FindUnchanged(filePath)) {
    width_ = kept->width;
    height_ = kept->height;
    pixels_ = kept->rgba;
    Apply();
    return true;
  }
  std::string bytes;
  FileVersion version;
  const FileReadResult read = ReadFileCapped(filePath, MAX_ASSET_FILE_BYTES, bytes, &version);
  if (!read.ok) {
    error = filePath + ": cannot be read (" + read.error + ")";
    return false;
  }
  if (!DecodePng(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), filePath, error))
    return false;
  DecodedImages().Keep(filePath, version, std::make_shared<DecodedImage>(DecodedImage{width_, height_, pixels_}));
  return true;
}

bool Texture2D::DecodePng(std::span<const uint8_t> bytes, const std::string& name, std::string& error) {
  if (bytes.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = name + ": cannot decode PNG (file too large)";
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int w = 0, h = 0, n = 0;
  // The header is checked first: a small file may declare a huge image, and the decoder would
  // allocate all of it before finding out the data is missing.
  if (!stbi_info_from_memory(data, length, &w, &h, &n)) {
    const char* reason = stbi_failure_reason();
    error = name + ": cannot decode PNG (" + (reason ? reason : "unknown reason") + ")";
    return false;
  }
  if (w <= 0 || h <= 0 || w > MAX_IMAGE_SIDE || h > MAX_IMAGE_SIDE) {
    error = name + ": cannot decode PNG (" + std::to_string(w) + " x " + std::to_string(h) +
            " pixels; expected at most " + std::to_string(MAX_IMAGE_SIDE) + " on each side)";
    return false;
  }
  if (const std::string problem = ChunkProblem(bytes); !problem.empty()) {
    error = name + ": cannot decode PNG (" + problem + ")";
    return false;
  }
  stbi_set_flip_vertically_on_load_thread(1);
  unsigned char* pixels = stbi_load_from_memory(data, length, &w, &h, &n, 4);
  if (!pixels) {
    const char* reason = stbi_failure_reason();
    error = name + ": cannot decode PNG (" + (reason ? reason : "unknown reason") + ")";
    return false;
  }
  std::vector<uint8_t> rgba(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  width_ = w;
  height_ = h;
  pixels_ = std::move(rgba);
  Apply();
  return true;
}

}  // namespace engine
