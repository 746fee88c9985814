// GlStreamBuffer: a vertex array whose vertices the CPU rebuilds every frame (glyphs, particles,
// interface quads), drawn as triangles; Upload orphans the old storage so the driver never waits
// for a draw still reading it. Owns its VAO and VBO; needs a current GL context for its life.
#pragma once

#include <epoxy/gl.h>

#include <initializer_list>
#include <span>
#include <vector>

namespace engine::gl {

class GlStreamBuffer {
 public:
  struct Attribute {
    GLuint location;
    GLint components;  // floats
  };

  GlStreamBuffer() = default;
  ~GlStreamBuffer();
  GlStreamBuffer(const GlStreamBuffer&) = delete;
  GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

  void Init(std::initializer_list<Attribute> attributes);
  int floatsPerVertex() const { return floatsPerVertex_; }
  // Uploads floats (a whole number of vertices) and binds the vertex array for drawing.
  void Upload(const std::vector<float>& floats) { Upload(std::span<const std::span<const float>>{{floats}}); }
  // Uploads the parts' floats one after another, as one array of vertices (each part a whole
  // number of them), and binds the vertex array for drawing.
  void Upload(std::span<const std::span<const float>> parts);
  void Draw(GLint firstVertex, GLsizei vertexCount) const;

 private:
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  int floatsPerVertex_ = 0;
  size_t capacity_ = 0;  // bytes
};

}  // namespace engine::gl
