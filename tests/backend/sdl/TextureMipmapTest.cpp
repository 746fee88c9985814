#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "RenderHarness.h"
#include "engine/backend/sdl/GlTextureCache.h"

using namespace sdltest;

namespace {

// A texture's level as the driver holds it.
std::vector<uint8_t> ReadLevel(GLuint texture, int level, int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

}  // namespace

// The mipmaps made on the CPU match the driver's own generation at every level, for square, wide,
// tall and odd sizes down to 1 x 1: to the bit on the software driver the frames are measured
// with (so pictures stay the same), within rounding on another.
TEST(TextureMipmap, LevelsMatchTheDriversOwnGeneration) {
  REQUIRE_DISPLAY();
  RenderHarness h(16, 16);
  ASSERT_TRUE(h.Open());
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const int tolerance = renderer && std::string(renderer).find("llvmpipe") != std::string::npos ? 0 : 1;
  struct Size {
    int w, h;
  } sizes[] = {{64, 64}, {32, 8}, {4, 16}, {13, 7}, {100, 60}, {1, 5}};
  uint32_t seed = 12345;
  for (const Size& size : sizes) {
    std::vector<uint8_t> texels(static_cast<size_t>(size.w) * static_cast<size_t>(size.h) * 4);
    for (uint8_t& t : texels) {
      seed = seed * 1664525u + 1013904223u;
      t = static_cast<uint8_t>(seed >> 24);
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.w, size.h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    int w = size.w, hh = size.h, level = 0;
    std::vector<uint8_t> ours = texels, next;
    while (w > 1 || hh > 1) {
      engine::gl::HalveMipmapLevel(ours, w, hh, next);
      w = std::max(1, w / 2);
      hh = std::max(1, hh / 2);
      ++level;
      ours.swap(next);
      const std::vector<uint8_t> driver = ReadLevel(texture, level, w, hh);
      ASSERT_EQ(driver.size(), ours.size());
      int worst = 0;
      for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(ours[i] - driver[i]));
      EXPECT_LE(worst, tolerance) << size.w << "x" << size.h << " level " << level;
    }
    glDeleteTextures(1, &texture);
  }
}
