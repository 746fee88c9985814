// Math helpers with the game's exact definitions (clamping Lerp, thresholded Normalize, the
// left-handed LookRotation, Euler angles in degrees applied Z, then X, then Y) and the glm types.
// Coordinates are left-handed: +X right, +Y up, +Z forward.
#pragma once

#ifndef GLM_FORCE_XYZW_ONLY
#define GLM_FORCE_XYZW_ONLY
#endif
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// RGBA colour, components 0..1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};
// Component-wise product: a tint applied to a colour.
constexpr Color operator*(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

constexpr float NORMALIZE_EPSILON = 0.00001f;

inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// a + b, held at the int range instead of wrapping (counters read from saved files may sit at
// either end of it).
inline int SaturatingAdd(int a, int b) {
  int sum = 0;
  if (!__builtin_add_overflow(a, b, &sum)) return sum;
  return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}
inline float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// Lerp with u clamped to [0, 1].
inline float Lerp(float a, float b, float u) { return a + (b - a) * Clamp01(u); }
inline Vec3 Lerp(const Vec3& a, const Vec3& b, float u) { return a + (b - a) * Clamp01(u); }
inline Vec2 Lerp(const Vec2& a, const Vec2& b, float u) { return a + (b - a) * Clamp01(u); }
inline Color Lerp(const Color& a, const Color& b, float u) {
  float t = Clamp01(u);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
inline float LerpUnclamped(float a, float b, float u) { return a + (b - a) * u; }
inline Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float u) { return a + (b - a) * u; }

// v / |v| when |v| > 0.00001, otherwise the zero vector.
inline Vec3 Normalize(const Vec3& v) {
  float len = glm::length(v);
  return len > NORMALIZE_EPSILON ? v / len : Vec3(0.0f);
}
inline Vec2 Normalize(const Vec2& v) {
  float len = glm::length(v);
  return len > NORMALIZE_EPSILON ? v / len : Vec2(0.0f);
}

inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

constexpr Vec3 VEC3_ZERO{0, 0, 0};
constexpr Vec3 VEC3_ONE{1, 1, 1};
constexpr Vec3 VEC3_UP{0, 1, 0};
constexpr Vec3 VEC3_FORWARD{0, 0, 1};
constexpr Vec3 VEC3_RIGHT{1, 0, 0};
inline Quat QuatIdentity() { return Quat(1, 0, 0, 0); }

// The rotation that maps local +Z onto forward and local +Y onto up made perpendicular to
// forward. A zero forward gives the identity; an up parallel to forward picks another up.
Quat LookRotation(const Vec3& forward, const Vec3& up = VEC3_UP);

// Euler angles in degrees, applied Z first, then X, then Y (q = qY * qX * qZ).
Quat Euler(const Vec3& degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
// The inverse of Euler: angles in degrees, each in [0, 360).
Vec3 ToEuler(const Quat& q);

// Spherical interpolation with u clamped to [0, 1], along the shorter arc.
Quat Slerp(const Quat& a, const Quat& b, float u);
Quat SlerpUnclamped(const Quat& a, const Quat& b, float u);
// Rotation of angle degrees about axis.
Quat AngleAxis(float degrees, const Vec3& axis);
// The shortest rotation turning direction from onto direction to.
Quat FromToRotation(const Vec3& from, const Vec3& to);
// Angle in degrees between two rotations.
float Angle(const Quat& a, const Quat& b);

// Round to the nearest integer; exact halves go to the even neighbour.
double RoundHalfToEven(double v);
inline int RoundToInt(float v) { return static_cast<int>(RoundHalfToEven(static_cast<double>(v))); }

inline float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
inline float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  return d > 180.0f ? d - 360.0f : d;
}

}  // namespace engine
