// PngWriter: writes an RGBA8 image to a PNG file (stb_image_write). Rows are given top first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

// Writes width x height pixels (4 bytes each, row 0 at the top) to path; false with error
// "<file>: <reason>" when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba, std::string& error);

// Flips rows in place (GL reads rows bottom first).
void FlipRows(std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine::gl
