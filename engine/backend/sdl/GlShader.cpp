/*
 * Turns two GLSL bodies into a linked program and remembers where its uniforms are. Build compiles
 * both stages through Compile, which logs the driver's message and returns 0 on failure, and
 * stores the program in program_ only after linking has succeeded. Location fills its cache on
 * demand; Build empties it first, because locations hold for one program only.
 */
#include "engine/backend/sdl/GlShader.h"

#include <vector>

#include "engine/backend/sdl/GlslPrelude.h"
#include "engine/core/Log.h"

namespace engine::gl {

namespace {

// The driver's message on a shader or program (getLength / getLog: the glGet*iv / glGet*InfoLog pair).
template <typename GetLength, typename GetLog>
std::string InfoLog(GLuint object, GetLength getLength, GetLog getLog) {
  GLint len = 0;
  getLength(object, GL_INFO_LOG_LENGTH, &len);
  // GL counts the terminating zero in the length and reports 0 when there is no log, so at least
  // one zero byte is kept for the string to end on.
  std::vector<char> text(static_cast<size_t>(len > 1 ? len : 1), '\0');
  getLog(object, len, nullptr, text.data());
  return text.data();
}

GLuint Compile(const std::string& name, GLenum kind, const char* defines, const char* body) {
  GLuint s = glCreateShader(kind);
  const char* parts[3] = {GLSL_PRELUDE, defines, body};
  glShaderSource(s, 3, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    Log::Error("gl: shader " + name + (kind == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " does not compile: " + InfoLog(s, glGetShaderiv, glGetShaderInfoLog));
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlShader::~GlShader() {
  if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(const std::string& name, const char* vertexBody, const char* fragmentBody, const char* defines) {
  locations_.clear();
  if (program_) glDeleteProgram(program_);
  program_ = 0;
  GLuint vs = Compile(name, GL_VERTEX_SHADER, defines, vertexBody);
  GLuint fs = Compile(name, GL_FRAGMENT_SHADER, defines, fragmentBody);
  // Both stages have been compiled by now, so one call logs the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // GL only marks an attached shader for deletion and frees it together with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    Log::Error("gl: shader " + name + " does not link: " + InfoLog(p, glGetProgramiv, glGetProgramInfoLog));
    glDeleteProgram(p);
    return false;
  }
  program_ = p;
  return true;
}

GLint GlShader::Location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = program_ ? glGetUniformLocation(program_, uniform) : -1;
  // A missing uniform's -1 is kept too, so it is not asked for again until the next Build.
  locations_.emplace(uniform, loc);
  return loc;
}

}  // namespace engine::gl
