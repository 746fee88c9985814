// SceneShaders: the GLSL bodies of the 3D pass (lit and unlit meshes, the gradient sky,
// particles and 3D text), kept in one place so their shared lighting and fog code is written
// once. Plain strings; GlShader puts GlslPrelude in front of each.
#pragma once

namespace engine::gl::shaders {

// Fog and light helpers shared by the fragment bodies. uFogMode: 0 off, 1 linear, 2 exp,
// 3 exp squared; uFogParams: start, end, density.
#define BLOBWAY_FOG_GLSL                                                        \
  "uniform int uFogMode;\n"                                                     \
  "uniform vec3 uFogParams;\n"                                                  \
  "uniform vec3 uFogColor;\n"                                                   \
  "vec3 applyFog(vec3 color, float depth) {\n"                                  \
  "  if (uFogMode == 0) return color;\n"                                        \
  "  float f;\n"                                                                \
  "  if (uFogMode == 1) f = (uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 0.0001);\n" \
  "  else if (uFogMode == 2) f = exp(-uFogParams.z * depth);\n"                 \
  "  else { float e = uFogParams.z * depth; f = exp(-e * e); }\n"               \
  "  return mix(uFogColor, color, clamp(f, 0.0, 1.0));\n"                       \
  "}\n"

inline constexpr const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
uniform vec4 uUvTransform;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPos = world.xyz;
  vNormal = mat3(uNormalMatrix) * aNormal;
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
  vColor = aColor;
  vDepth = dot(world.xyz - uCameraPos, uCameraForward);
  gl_Position = uViewProj * world;
}
)";

inline constexpr const char* MESH_FRAGMENT =
    BLOBWAY_FOG_GLSL
    R"(
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform int uLit;
uniform float uRim;
uniform vec3 uRimColor;
uniform vec3 uEmission;
uniform vec3 uCameraPos;
uniform vec3 uLightDir;     // the direction the light travels
uniform vec3 uLightColor;   // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 tex = texture(uTexture, vUv);
  tex.rgb /= max(tex.a, 0.0001);  // textures are stored premultiplied
  vec4 base = uColor * vColor * tex;
  vec3 color = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    vec3 l = -uLightDir;
    // Wrapped diffuse keeps the shadow side soft instead of black; the hemisphere ambient
    // lifts faces that look up and darkens those that look down.
    float wrap = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float spec = pow(max(dot(n, normalize(l + v)), 0.0), 40.0) * 0.12;
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * uRim;
    color = base.rgb * (ambient + uLightColor * wrap) + uLightColor * spec + uRimColor * rim;
  }
  color += uEmission;
  fragColor = vec4(applyFog(color, vDepth), base.a);
}
)";

inline constexpr const char* SKY_VERTEX = R"(
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* SKY_FRAGMENT = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float up = dir.y;
  vec3 color = up >= 0.0 ? mix(uHorizon, uTop, pow(clamp(up * 1.6, 0.0, 1.0), 0.7))
                         : mix(uHorizon, uGround, clamp(-up * 3.0, 0.0, 1.0));
  fragColor = vec4(color, 1.0);
}
)";

inline constexpr const char* PARTICLE_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec2 vUv;
out vec4 vColor;
out float vDepth;
void main() {
  vUv = aUv;
  vColor = aColor;
  vDepth = dot(aPosition - uCameraPos, uCameraForward);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* PARTICLE_FRAGMENT =
    BLOBWAY_FOG_GLSL
    R"(
in vec2 vUv;
in vec4 vColor;
in float vDepth;
uniform sampler2D uTexture;
uniform int uTextured;
uniform vec4 uTint;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 c = vColor * uTint;
  if (uTextured == 1) {
    vec4 t = texture(uTexture, vUv);
    t.rgb /= max(t.a, 0.0001);
    c *= t;
  } else {
    // A soft round dot: solid in the middle, fading out at the rim.
    float r = length(vUv * 2.0 - 1.0);
    c.a *= 1.0 - smoothstep(0.55, 1.0, r);
  }
  if (c.a <= 0.003) discard;
  fragColor = vec4(applyFog(c.rgb, vDepth), c.a);
}
)";

inline constexpr const char* TEXT_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec2 vUv;
out float vDepth;
void main() {
  vUv = aUv;
  vDepth = dot(aPosition - uCameraPos, uCameraForward);
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* TEXT_FRAGMENT =
    BLOBWAY_FOG_GLSL
    R"(
in vec2 vUv;
in float vDepth;
uniform sampler2D uAtlas;
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.75, 0.002);
  float a = smoothstep(0.5 - w, 0.5 + w, d) * uColor.a;
  if (a <= 0.003) discard;
  fragColor = vec4(applyFog(uColor.rgb, vDepth), a);
}
)";

}  // namespace engine::gl::shaders
