/*
 * Keeps tightly interleaved float vertices in one buffer behind one vertex array. Init comes first
 * and fixes the layout; each Upload then replaces the whole contents, and Draw picks a range out
 * of the vertices uploaded last.
 */
#include "engine/backend/sdl/GlStreamBuffer.h"

namespace engine::gl {

GlStreamBuffer::~GlStreamBuffer() {
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void GlStreamBuffer::Init(std::initializer_list<Attribute> attributes) {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  floatsPerVertex_ = 0;
  for (const Attribute& a : attributes) floatsPerVertex_ += a.components;
  // Attributes of 2, 2 and 4 components give 8 floats, a stride of 32 bytes and offsets 0, 8 and
  // 16.
  const GLsizei stride = floatsPerVertex_ * static_cast<GLsizei>(sizeof(float));
  size_t offset = 0;
  for (const Attribute& a : attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
    offset += static_cast<size_t>(a.components) * sizeof(float);
  }
  glBindVertexArray(0);
}

void GlStreamBuffer::Upload(std::span<const std::span<const float>> parts) {
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  size_t bytes = 0;
  for (const std::span<const float>& part : parts) bytes += part.size_bytes();
  // Doubling leaves room to grow: 1000 bytes at first reserve 2000, a later 1500 fits, and 2100
  // raises it to 4200. The capacity never shrinks.
  if (bytes > capacity_) capacity_ = bytes * 2;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  size_t at = 0;
  for (const std::span<const float>& part : parts) {
    if (part.empty()) continue;
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(part.size_bytes()),
                    part.data());
    at += part.size_bytes();
  }
}

void GlStreamBuffer::Draw(GLint firstVertex, GLsizei vertexCount) const {
  if (vertexCount <= 0) return;
  glBindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, firstVertex, vertexCount);
}

}  // namespace engine::gl
