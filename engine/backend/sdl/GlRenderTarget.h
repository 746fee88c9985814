// GlRenderTarget: an offscreen framebuffer of a fixed size (colour and depth, optionally
// multisampled) that frames can be drawn into and read back from — screenshots and tests render
// here so the picture does not depend on the window being visible or on screen. Owns its GL
// objects; needs a current GL context for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace engine::gl {

class GlRenderTarget {
 public:
  GlRenderTarget() = default;
  ~GlRenderTarget();
  GlRenderTarget(const GlRenderTarget&) = delete;
  GlRenderTarget& operator=(const GlRenderTarget&) = delete;

  // (Re)creates the target; samples 0 or 1: no multisampling. False with error when the
  // driver refuses the framebuffer.
  bool Create(int width, int height, int samples, std::string& error);
  int width() const { return width_; }
  int height() const { return height_; }
  // Makes it the framebuffer that draws go to.
  void Bind() const;
  // Reads the picture back: width * height * 4 bytes, row 0 at the TOP, alpha 255.
  void ReadPixels(std::vector<uint8_t>& rgba) const;
  // Copies the picture to the window's framebuffer (of the given size; the same size when
  // multisampled), scaled.
  void BlitToWindow(int windowWidth, int windowHeight) const;

 private:
  void Destroy();

  int width_ = 0;
  int height_ = 0;
  int samples_ = 0;
  GLuint fbo_ = 0;
  GLuint color_ = 0;
  GLuint depth_ = 0;
  GLuint resolveFbo_ = 0;  // single-sampled copy for reading when multisampled
  GLuint resolveColor_ = 0;
};

}  // namespace engine::gl
