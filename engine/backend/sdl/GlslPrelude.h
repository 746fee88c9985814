// GlslPrelude: the first lines of every shader the GL backend compiles. Shader bodies are
// written in the common subset of GLSL 330 core and GLSL ES 3.00 (in/out, texture(), explicit
// attribute locations, one fragment output), so a port to OpenGL ES 3.0 changes only this text.
#pragma once

namespace engine::gl {

inline constexpr const char* GLSL_PRELUDE =
    "#version 330 core\n"
    "precision highp float;\n";

}  // namespace engine::gl
