// Texture2D: an RGBA8 image in memory (rows bottom to top, as GL samples them) with its
// sampling settings. An asset: Resources owns the ones loaded from PNG files under assets/;
// code may make others (generated gradients). The renderer uploads it again when version()
// changes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/io/Asset.h"

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class TextureWrapMode { Repeat, Clamp };

class Texture2D : public Asset {
  ENGINE_ASSET(Texture2D)
 public:
  Texture2D() = default;
  // A width x height image filled with fill.
  Texture2D(int width, int height, Color fill = Color::White());

  int width() const { return width_; }
  int height() const { return height_; }
  // width * height * 4 bytes, row 0 at the bottom.
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  FilterMode filterMode = FilterMode::Bilinear;
  TextureWrapMode wrapMode = TextureWrapMode::Clamp;

  Color GetPixel(int x, int y) const;
  // Ignores coordinates outside the image. Call Apply() after a batch of changes.
  void SetPixel(int x, int y, const Color& c);
  // Replaces the image; rgba holds width * height * 4 bytes, row 0 at the bottom.
  void SetPixels(int width, int height, std::vector<uint8_t> rgba);
  void Apply() { ++version_; }
  uint64_t version() const { return version_; }

  // The largest width or height an image file may declare (bigger ones are refused unread).
  static constexpr int MAX_IMAGE_SIDE = 4096;
  // Decodes a PNG file. Answers false and sets error ("<file>: <reason>") when it cannot; the
  // image is then unchanged. A file that holds the bytes of one decoded before in this process
  // takes the pixels decoded then.
  bool LoadPng(const std::string& filePath, std::string& error);
  // Decodes a PNG file image; name is used in error messages.
  bool DecodePng(std::span<const uint8_t> bytes, const std::string& name, std::string& error);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  uint64_t version_ = 1;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::FilterMode, "Point", "Bilinear")
ENGINE_ENUM_NAMES(engine::TextureWrapMode, "Repeat", "Clamp")
