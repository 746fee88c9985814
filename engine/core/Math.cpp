/*
 * Builds and takes apart rotations, and rounds doubles with exact halves going to the even
 * neighbour. LookRotation and FromToRotation normalize their directions first, so one too short to
 * use arrives as zero and yields the identity. Euler and ToEuler share one axis order and must
 * change together.
 */
#include "engine/core/Math.h"

#include <cfenv>

namespace engine {

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  Vec3 f = Normalize(forwardIn);
  if (f == Vec3(0.0f)) return QuatIdentity();
  Vec3 u = upIn;
  // Make up perpendicular to forward; fall back to another axis when they are parallel.
  Vec3 r = Cross(u, f);
  if (glm::length(r) <= NORMALIZE_EPSILON) {
    // Looking straight up takes -Z as up and straight down takes +Z, so right comes out as +X both
    // ways: for f = (0, 1, 0), Cross((0, 0, -1), f) = (1, 0, 0).
    u = std::abs(f.y) < 0.999f ? VEC3_UP : Vec3(0, 0, f.y > 0 ? -1.0f : 1.0f);
    r = Cross(u, f);
  }
  r = Normalize(r);
  u = Cross(f, r);
  // Columns: right (+X), up (+Y), forward (+Z).
  glm::mat3 m(r, u, f);
  return glm::normalize(glm::quat_cast(m));
}

Quat Euler(const Vec3& deg) {
  Vec3 rad = glm::radians(deg);
  Quat qx = glm::angleAxis(rad.x, Vec3(1, 0, 0));
  Quat qy = glm::angleAxis(rad.y, Vec3(0, 1, 0));
  Quat qz = glm::angleAxis(rad.z, Vec3(0, 0, 1));
  return qy * qx * qz;
}

static float WrapDegrees(float a) {
  float w = std::fmod(a, 360.0f);
  if (w < 0) w += 360.0f;
  // Adding 360 to a tiny negative such as -1e-6 rounds to 360 in float, so the top sliver becomes
  // 0 to keep the result below 360.
  if (w >= 360.0f - 1e-4f) w = 0.0f;
  return w;
}

Vec3 ToEuler(const Quat& qIn) {
  Quat q = glm::normalize(qIn);
  // Rotation matrix of q = Ry * Rx * Rz; read the angles back from its elements.
  glm::mat3 m = glm::mat3_cast(q);
  // m[col][row]
  float sx = -m[2][1];  // row 1, col 2
  sx = Clamp(sx, -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into y.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0.0f;
  }
  return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

Quat SlerpUnclamped(const Quat& a, const Quat& bIn, float u) {
  Quat b = bIn;
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {
    b = -b;
    cosTheta = -cosTheta;
  }
  // For nearly equal rotations sin(theta) approaches 0, so a plain mix avoids dividing by it.
  if (cosTheta > 0.9995f) {
    return glm::normalize(
        Quat(glm::mix(a.w, b.w, u), glm::mix(a.x, b.x, u), glm::mix(a.y, b.y, u), glm::mix(a.z, b.z, u)));
  }
  float theta = std::acos(cosTheta);
  float s = std::sin(theta);
  float wa = std::sin((1.0f - u) * theta) / s;
  float wb = std::sin(u * theta) / s;
  return glm::normalize(Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb));
}

Quat Slerp(const Quat& a, const Quat& b, float u) { return SlerpUnclamped(a, b, Clamp01(u)); }

Quat AngleAxis(float degrees, const Vec3& axis) { return glm::angleAxis(glm::radians(degrees), Normalize(axis)); }

Quat FromToRotation(const Vec3& fromIn, const Vec3& toIn) {
  Vec3 from = Normalize(fromIn), to = Normalize(toIn);
  if (from == Vec3(0.0f) || to == Vec3(0.0f)) return QuatIdentity();
  float d = Dot(from, to);
  if (d >= 1.0f - 1e-6f) return QuatIdentity();
  if (d <= -1.0f + 1e-6f) {
    Vec3 axis = Cross(VEC3_RIGHT, from);
    if (glm::length(axis) < 1e-4f) axis = Cross(VEC3_UP, from);
    return glm::angleAxis(glm::pi<float>(), Normalize(axis));
  }
  Vec3 c = Cross(from, to);
  // 1 + cos and |c| = sin stand in the ratio of the half angle's cosine and sine, so normalizing
  // halves the angle without trigonometry.
  return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

float Angle(const Quat& a, const Quat& b) {
  float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return glm::degrees(2.0f * std::acos(d));
}

double RoundHalfToEven(double v) {
  double r = std::nearbyint(v);  // default rounding mode is to-nearest-even
  if (std::fegetround() != FE_TONEAREST) {
    double f = std::floor(v);
    double diff = v - f;
    if (diff > 0.5) return f + 1;
    if (diff < 0.5) return f;
    // Exact halves end up here: 2.5 has floor 2 and gives 2, 3.5 has floor 3 and gives 4.
    return std::fmod(f, 2.0) == 0.0 ? f : f + 1;
  }
  return r;
}

}  // namespace engine
