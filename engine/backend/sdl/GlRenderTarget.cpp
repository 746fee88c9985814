/*
 * Builds an offscreen framebuffer out of renderbuffers and gets its picture out in two ways, into
 * CPU memory or onto the window. samples_ steers the paths: when it is nonzero, a second,
 * single-sampled framebuffer exists and ReadPixels resolves into it first, since GL cannot read
 * pixels straight from a multisampled one. Create, ReadPixels and BlitToWindow leave framebuffer 0
 * bound, so Bind has to come again before more is drawn into the target.
 */
#include "engine/backend/sdl/GlRenderTarget.h"

#include "engine/backend/sdl/PngWriter.h"

namespace engine::gl {

GlRenderTarget::~GlRenderTarget() { Destroy(); }

void GlRenderTarget::Destroy() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (resolveFbo_) glDeleteFramebuffers(1, &resolveFbo_);
  if (color_) glDeleteRenderbuffers(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  if (resolveColor_) glDeleteRenderbuffers(1, &resolveColor_);
  // Zeroed handles make a repeated call harmless: Create calls this on entry and after a failure,
  // and the destructor calls it again.
  fbo_ = resolveFbo_ = color_ = depth_ = resolveColor_ = 0;
}

bool GlRenderTarget::Create(int width, int height, int samples, std::string& error) {
  Destroy();
  width_ = width;
  height_ = height;
  // A count of 1 becomes 0, so samples_ doubles as the flag for needing a resolve step: 4 stays 4,
  // while 1 and 0 both give 0. With 0 the multisample storage calls below allocate ordinary
  // single-sampled storage.
  samples_ = samples > 1 ? samples : 0;
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glGenRenderbuffers(1, &color_);
  glBindRenderbuffer(GL_RENDERBUFFER, color_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH24_STENCIL8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
  bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok && samples_) {
    glGenFramebuffers(1, &resolveFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo_);
    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!ok) {
    error = "offscreen framebuffer " + std::to_string(width) + "x" + std::to_string(height) + " is not supported";
    Destroy();
  }
  return ok;
}

void GlRenderTarget::Bind() const { glBindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void GlRenderTarget::ReadPixels(std::vector<uint8_t>& rgba) const {
  rgba.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4, 0);
  GLuint source = fbo_;
  if (samples_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    source = resolveFbo_;
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  // Rows of width * 4 bytes are always a multiple of the pack alignment, so they arrive without
  // padding. GL delivers the bottom row first, hence the flip afterwards.
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  FlipRows(rgba, width_, height_);
  // A frame is an opaque picture whatever alpha the last draws left in the buffer.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

void GlRenderTarget::BlitToWindow(int windowWidth, int windowHeight) const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  const bool same = windowWidth == width_ && windowHeight == height_;
  // Only a single-sampled picture may be stretched, and then it is filtered linearly; GL rejects a
  // multisampled source whose size differs from the destination's.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT,
                    same || samples_ ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace engine::gl
