// SceneShaders: the GLSL bodies of the 3D pass (meshes, sky, particles, 3D text) and their
// shared sky and fog code; GlShader puts GlslPrelude and a variant's defines in front. Meshes
// are lit and take the fog's sky colour at their vertices; particles and 3D text take the fog
// per pixel from the view depth and direction.
#pragma once

namespace engine::gl::shaders {

// The sky's gradient by view direction: the horizon colour at eye level, the top colour
// overhead, darkening below the horizon. Shared by the sky and the fog so they match exactly.
#define BLOBWAY_SKY_GLSL                                                               \
  "uniform vec3 uSkyTop;\n"                                                            \
  "uniform vec3 uSkyHorizon;\n"                                                        \
  "uniform vec3 uSkyGround;\n"                                                         \
  "vec3 skyColor(vec3 dir) {\n"                                                        \
  "  float up = dir.y;\n"                                                              \
  "  if (up < 0.0) return mix(uSkyHorizon, uSkyGround, clamp(-up * 3.0, 0.0, 1.0));\n" \
  "  float t = 1.0 - clamp(up * 1.6, 0.0, 1.0);\n"                                     \
  "  return mix(uSkyHorizon, uSkyTop, 1.0 - t * t);\n"                                 \
  "}\n"

// The fog factor of a view depth: 1 keeps the colour, 0 is all fog; FOG_MODE (every program that
// takes fog defines it) is 0 off, 1 linear, 2 exp, 3 exp squared; uFogParams: start, end,
// density. The mode is fixed when a program is built: a software rasteriser runs both sides of
// every branch for every pixel, and compiles every instruction of a program for each of its draw
// states, so the modes not taken cost nothing only when they are not compiled in.
#define BLOBWAY_FOG_FACTOR_GLSL                                                \
  "uniform vec3 uFogParams;\n"                                                 \
  "float fogFactor(float depth) {\n"                                           \
  "  float f = 1.0;\n"                                                         \
  "#if FOG_MODE == 1\n"                                                        \
  "  f = (uFogParams.y - depth) / max(uFogParams.y - uFogParams.x, 0.0001);\n" \
  "#elif FOG_MODE == 2\n"                                                      \
  "  f = exp(-uFogParams.z * depth);\n"                                        \
  "#elif FOG_MODE == 3\n"                                                      \
  "  float e = uFogParams.z * depth;\n"                                        \
  "  f = exp(-e * e);\n"                                                       \
  "#endif\n"                                                                   \
  "  return clamp(f, 0.0, 1.0);\n"                                             \
  "}\n"

// Pixel-side fog for the quads placed in world space (particles, 3D text). Under a sky (SKY_FOG)
// the fog takes the sky's colour in each direction, so far things melt into the sky behind them
// instead of standing out as fog-coloured shapes; else uFogColor.
#define BLOBWAY_FOG_GLSL                                                   \
  BLOBWAY_SKY_GLSL                                                         \
  BLOBWAY_FOG_FACTOR_GLSL                                                  \
  "uniform vec3 uFogColor;\n"                                              \
  "vec3 applyFog(vec3 color, float depth, vec3 dir) {\n"                   \
  "  float f = fogFactor(depth);\n"                                        \
  "#if FOG_MODE == 0\n"                                                    \
  "  return color;\n"                                                      \
  "#elif defined(SKY_FOG)\n"                                               \
  "  return f >= 1.0 ? color : mix(skyColor(normalize(dir)), color, f);\n" \
  "#else\n"                                                                \
  "  return f >= 1.0 ? color : mix(uFogColor, color, f);\n"                \
  "#endif\n"                                                               \
  "}\n"

// Meshes are lit at their vertices (wrapped diffuse, hemisphere ambient, a soft highlight and
// the rim): a software rasteriser pays for every instruction at every pixel, and the game's
// meshes are fine enough for these smooth terms (the road is cut finely along its length, planes
// keep their inner cuts, round primitives keep enough sides for their outline). The view depth
// for the fog and the direction to the point are affine functions of the position, so they are
// exact when interpolated; the fog factor and the sky's colour in that direction (a single
// large quad spans much of the sky's gradient) are taken per pixel, only by the draws that reach
// into the fog.
inline constexpr const char* MESH_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
#ifdef INSTANCED
layout(location = 4) in mat4 aModel;         // per instance
layout(location = 8) in mat3 aNormalMatrix;  // per instance
#define MODEL aModel
#define NORMAL_MATRIX aNormalMatrix
#else
uniform mat4 uModel;
uniform mat4 uNormalMatrix;
#define MODEL uModel
#define NORMAL_MATRIX mat3(uNormalMatrix)
#endif
uniform mat4 uViewProj;
uniform vec4 uUvTransform;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
#ifdef TEXTURED
out vec2 vUv;
#endif
#ifdef COLORED
out vec4 vColor;
#endif
// Without a texture or vertex colours the surface colour is the same at every pixel, so the
// lit colour (colour times light plus highlight, rim and glow) is worked out here whole and the
// pixels interpolate one value instead of the light's two.
#if defined(LIT) && !defined(TEXTURED) && !defined(COLORED)
#define LIT_AT_VERTICES 1
uniform vec4 uColor;
uniform vec3 uEmission;
out vec3 vLit;
#endif
#ifdef LIT
uniform float uTwoSided;    // 1: faces seen from behind are lit as their other side
uniform float uRim;
uniform vec3 uRimColor;
uniform vec3 uLightDir;     // the direction the light travels
uniform vec3 uLightColor;   // colour times intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
#ifndef LIT_AT_VERTICES
out vec3 vDiffuse;  // multiplies the surface colour
out vec3 vGlow;     // added to it: highlight and rim
#endif
#endif
#if FOG_MODE != 0
out float vFogDepth;
#ifdef SKY_FOG
out vec3 vFogDir;
#endif
#endif
void main() {
  vec4 world = MODEL * vec4(aPosition, 1.0);
#ifdef TEXTURED
  vUv = aUv * uUvTransform.xy + uUvTransform.zw;
#endif
#ifdef COLORED
  vColor = aColor;
#endif
  vec3 toVertex = world.xyz - uCameraPos;
#ifdef LIT
  {
    vec3 n = normalize(NORMAL_MATRIX * aNormal);
    vec3 v = normalize(-toVertex);
    if (uTwoSided > 0.5 && dot(n, v) < 0.0) n = -n;
    vec3 l = -uLightDir;
    // Wrapped diffuse keeps the shadow side soft instead of black; the hemisphere ambient
    // lifts faces that look up and darkens those that look down.
    float wrap = clamp(dot(n, l) * 0.6 + 0.4, 0.0, 1.0);
    vec3 ambient = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    float h = max(dot(n, normalize(l + v)), 0.0);
    float h2 = h * h, h4 = h2 * h2, h8 = h4 * h4, h16 = h8 * h8;
    float specular = h16 * h16 * h8 * 0.12;  // h^40: a small soft highlight
    float edge = 1.0 - clamp(dot(n, v), 0.0, 1.0);
    float rim = edge * edge * edge * uRim;
    // The weights keep a face in full light near its own colour (ambient plus light would
    // otherwise wash light colours out to white).
    const float AMBIENT_WEIGHT = 0.75;
    const float DIRECT_WEIGHT = 0.7;
    vec3 diffuse = ambient * AMBIENT_WEIGHT + uLightColor * wrap * DIRECT_WEIGHT;
    vec3 glow = uLightColor * specular + uRimColor * rim;
#ifdef LIT_AT_VERTICES
    vLit = uColor.rgb * diffuse + glow + uEmission;
#else
    vDiffuse = diffuse;
    vGlow = glow;
#endif
  }
#endif
#if FOG_MODE != 0
  vFogDepth = dot(toVertex, uCameraForward);
#ifdef SKY_FOG
  vFogDir = toVertex;
#endif
#endif
  gl_Position = uViewProj * world;
}
)";

// Variants: TEXTURED samples the material's texture (untextured materials skip the fetch);
// COLORED multiplies by the mesh's vertex colours (meshes without them pass fewer values from
// vertex to pixel); INSTANCED takes the model and normal matrices per instance; LIT shades with
// the light (else the colour stands as it is); FOG_MODE (always defined, 0 for none) and
// SKY_FOG (the fog takes the sky's colour, else uFogColor) fix the fog. Draws that lie wholly
// nearer than the fog's start may take a program without fog (SceneRenderer::TakesFogFree).
inline constexpr const char* MESH_FRAGMENT = BLOBWAY_SKY_GLSL BLOBWAY_FOG_FACTOR_GLSL
    R"(
#ifdef TEXTURED
in vec2 vUv;
#endif
#ifdef COLORED
in vec4 vColor;
#endif
#if defined(LIT) && !defined(TEXTURED) && !defined(COLORED)
#define LIT_AT_VERTICES 1
in vec3 vLit;
#elif defined(LIT)
in vec3 vDiffuse;
in vec3 vGlow;
#endif
#if FOG_MODE != 0
in float vFogDepth;
#ifdef SKY_FOG
in vec3 vFogDir;
#else
uniform vec3 uFogColor;
#endif
#endif
uniform sampler2D uTexture;
uniform vec4 uColor;
uniform vec3 uEmission;
layout(location = 0) out vec4 fragColor;
void main() {
  vec4 base = uColor;
#ifdef COLORED
  base *= vColor;
#endif
#ifdef TEXTURED
  vec4 tex = texture(uTexture, vUv);
  tex.rgb /= max(tex.a, 0.0001);  // textures are stored premultiplied
  base *= tex;
#endif
#ifdef LIT_AT_VERTICES
  vec3 color = vLit;
#else
  vec3 color = base.rgb;
#ifdef LIT
  color = color * vDiffuse + vGlow;
#endif
  color += uEmission;
#endif
#if FOG_MODE != 0
#ifdef SKY_FOG
  color = mix(skyColor(normalize(vFogDir)), color, fogFactor(vFogDepth));
#else
  color = mix(uFogColor, color, fogFactor(vFogDepth));
#endif
#endif
  fragColor = vec4(color, base.a);
}
)";

// The sky: a grid of SKY_COLUMNS x SKY_ROWS cells over the screen at the far plane (made from
// gl_VertexID, six vertices a cell), its colour worked out at the grid's corners. The gradient
// changes slowly across a cell of about twenty pixels, so the pixels only take the interpolated
// colour.
inline constexpr const char* SKY_VERTEX = BLOBWAY_SKY_GLSL
    R"(
uniform mat4 uInvViewProj;
uniform vec3 uCameraPos;
uniform ivec2 uGrid;  // columns, rows
out vec3 vColor;
void main() {
  int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
  // Two triangles a cell: corners (0,0) (1,0) (1,1) and (0,0) (1,1) (0,1).
  int cx = (corner == 1 || corner == 2 || corner == 4) ? 1 : 0;
  int cy = (corner == 2 || corner == 4 || corner == 5) ? 1 : 0;
  vec2 p = vec2(float(cell % uGrid.x + cx) / float(uGrid.x), float(cell / uGrid.x + cy) / float(uGrid.y)) * 2.0 - 1.0;
  vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
  vColor = skyColor(normalize(far.xyz / far.w - uCameraPos));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* SKY_FRAGMENT = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(vColor, 1.0); }
)";

// Quads already placed in world space (particles, 3D text): the view depth and direction for
// the fog, and with VERTEX_COLOR the vertex colours (particles). Their programs are built per fog
// mode (FOG_MODE, SKY_FOG), as the mesh programs are.
inline constexpr const char* WORLD_QUAD_VERTEX = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUv;
#ifdef VERTEX_COLOR
layout(location = 3) in vec4 aColor;
out vec4 vColor;
#endif
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraForward;
out vec2 vUv;
out float vDepth;
out vec3 vDir;
void main() {
  vUv = aUv;
#ifdef VERTEX_COLOR
  vColor = aColor;
#endif
  vDepth = dot(aPosition - uCameraPos, uCameraForward);
  vDir = aPosition - uCameraPos;
  gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* PARTICLE_FRAGMENT = BLOBWAY_FOG_GLSL
    R"(
in vec2 vUv;
in vec4 vColor;
in float vDepth;
in vec3 vDir;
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
  fragColor = vec4(applyFog(c.rgb, vDepth, vDir), c.a);
}
)";

inline constexpr const char* TEXT_FRAGMENT = BLOBWAY_FOG_GLSL
    R"(
in vec2 vUv;
in float vDepth;
in vec3 vDir;
uniform sampler2D uAtlas;
uniform vec4 uColor;
layout(location = 0) out vec4 fragColor;
void main() {
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.75, 0.002);
  float a = smoothstep(0.5 - w, 0.5 + w, d) * uColor.a;
  if (a <= 0.003) discard;
  fragColor = vec4(applyFog(uColor.rgb, vDepth, vDir), a);
}
)";

}  // namespace engine::gl::shaders
