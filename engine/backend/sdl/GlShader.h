// GlShader: one linked GL program made from a vertex and a fragment body (GlslPrelude is put
// in front of both). It owns the program object and deletes it when destroyed; uniform
// locations are looked up once per name and kept. Needs a current GL context for its whole life.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/core/Math.h"

namespace engine::gl {

class GlShader {
 public:
  GlShader() = default;
  ~GlShader();
  GlShader(const GlShader&) = delete;
  GlShader& operator=(const GlShader&) = delete;

  // Compiles and links; on failure logs "<name>: <GL message>" and answers false (the shader
  // then draws nothing: Use() binds program 0). defines (lines like "#define TEXTURED 1\n")
  // go between the prelude and both bodies, to build variants of one shader.
  bool Build(const std::string& name, const char* vertexBody, const char* fragmentBody, const char* defines = "");
  bool valid() const { return program_ != 0; }
  GLuint program() const { return program_; }
  void Use() const { glUseProgram(program_); }

  // Location of a uniform (-1 when the program has none of that name; GL ignores -1).
  GLint Location(const char* uniform);

  void Set(const char* u, int v) { glUniform1i(Location(u), v); }
  void Set(const char* u, float v) { glUniform1f(Location(u), v); }
  void Set(const char* u, const Vec2& v) { glUniform2f(Location(u), v.x, v.y); }
  void Set(const char* u, const Vec3& v) { glUniform3f(Location(u), v.x, v.y, v.z); }
  void Set(const char* u, const Vec4& v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
  void Set(const char* u, const Color& c) { glUniform4f(Location(u), c.r, c.g, c.b, c.a); }
  void Set(const char* u, const Mat4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, &m[0][0]); }

 private:
  GLuint program_ = 0;
  std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::gl
