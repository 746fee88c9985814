/*
 * Saves RGBA8 pixels as a PNG and turns images upside down in place; pixels read from GL need
 * FlipRows before WritePng.
 */
#include "engine/backend/sdl/PngWriter.h"

#include <algorithm>

#define STB_IMAGE_WRITE_STATIC  // keeps the writer's symbols local, so other parts may use it too
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine::gl {

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error) {
  // A 2 x 2 image needs 16 bytes. A longer buffer is accepted and its extra bytes are ignored.
  if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
    error = path + ": no image to write (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = path + ": cannot write the PNG file (missing folder or no permission?)";
    return false;
  }
  return true;
}

void FlipRows(std::vector<uint8_t>& rgba, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 4;
  // A buffer too short for the stated size is left untouched.
  if (rgba.size() < row * static_cast<size_t>(height)) return;
  // Stopping halfway keeps rows from being swapped back. At height 5, rows 0 and 4, then 1 and 3
  // trade places, and row 2 stays.
  for (int y = 0; y < height / 2; ++y)
    std::swap_ranges(rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(y + 1)),
                     rgba.begin() + static_cast<std::ptrdiff_t>(row * static_cast<size_t>(height - 1 - y)));
}

}  // namespace engine::gl
