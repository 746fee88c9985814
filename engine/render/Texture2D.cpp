#include "engine/render/Texture2D.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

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
  int w = 0, h = 0, n = 0;
  stbi_set_flip_vertically_on_load_thread(1);
  unsigned char* data = stbi_load(filePath.c_str(), &w, &h, &n, 4);
  if (!data) {
    const char* reason = stbi_failure_reason();
    error = filePath + ": cannot decode PNG (" + (reason ? reason : "unknown reason") + ")";
    return false;
  }
  std::vector<uint8_t> rgba(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  width_ = w;
  height_ = h;
  pixels_ = std::move(rgba);
  Apply();
  return true;
}

}  // namespace engine
