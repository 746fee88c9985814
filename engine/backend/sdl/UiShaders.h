// UiShaders: the GLSL bodies of the interface pass. One body draws every kind of interface quad,
// built once per kind: sprites and plain panels (UI_IMAGE, with a rounded-corner mask; UI_FILL
// adds the radial fill cut), signed-distance text (UI_TEXT) and soft drop shadows (UI_SHADOW). A
// software rasteriser runs both sides of every branch for every pixel, so each kind's program
// holds only its own work. Output is premultiplied alpha.
#pragma once

namespace engine::gl::shaders {

inline constexpr const char* UI_VERTEX = R"(
layout(location = 0) in vec2 aPosition;  // screen pixels, origin bottom-left
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;     // straight alpha
layout(location = 3) in vec4 aShape;     // local x, y (pixels from the rectangle's centre), half width, half height
layout(location = 4) in vec4 aParams;    // corner radius, mode, shadow blur, unused
layout(location = 5) in vec4 aFill;      // radial: origin direction x, y, clockwise (1/-1), amount; amount < 0: none
uniform vec2 uScreen;
// What is the same at a quad's four corners (colour, half size, parameters, fill) goes flat:
// a software rasteriser interpolates every other value at every pixel.
out vec2 vUv;
out vec2 vLocal;
flat out vec4 vColor;
flat out vec2 vHalf;
flat out vec4 vParams;
flat out vec4 vFill;
void main() {
  vUv = aUv;
  vLocal = aShape.xy;
  vColor = aColor;
  vHalf = aShape.zw;
  vParams = aParams;
  vFill = aFill;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

inline constexpr const char* UI_FRAGMENT = R"(
in vec2 vUv;
in vec2 vLocal;
flat in vec4 vColor;
flat in vec2 vHalf;
flat in vec4 vParams;
flat in vec4 vFill;
uniform sampler2D uSprite;
uniform sampler2D uAtlas;
layout(location = 0) out vec4 fragColor;
float roundedBox(vec2 p, vec2 halfSize, float r) {
  vec2 q = abs(p) - halfSize + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec2 p = vLocal;
  vec2 halfSize = vHalf;
  float radius = min(vParams.x, min(halfSize.x, halfSize.y));
  vec3 rgb = vColor.rgb;
  float a = vColor.a;
#if defined(UI_TEXT)
  float d = texture(uAtlas, vUv).r;
  float w = max(fwidth(d) * 0.75, 0.002);
  a *= smoothstep(0.5 - w, 0.5 + w, d);
#elif defined(UI_SHADOW)
  float blur = max(vParams.z, 0.5);
  float dist = roundedBox(p, halfSize - blur, radius);
  a *= 1.0 - smoothstep(-blur, blur, dist);
#else
  vec4 t = texture(uSprite, vUv);
  rgb *= t.rgb / max(t.a, 0.0001);
  a *= t.a;
  if (radius > 0.0) a *= clamp(0.5 - roundedBox(p, halfSize, radius), 0.0, 1.0);
#ifdef UI_FILL
  vec2 start = vFill.xy;
  vec2 side = vec2(start.y, -start.x) * vFill.z;
  float turn = atan(dot(p, side), dot(p, start));
  if (turn < 0.0) turn += 6.2831853;
  if (turn > vFill.w * 6.2831853) a = 0.0;
#endif
#endif
  if (a <= 0.002) discard;
  fragColor = vec4(rgb * a, a);
}
)";

}  // namespace engine::gl::shaders
