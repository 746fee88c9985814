#include "engine/physics/WorldShape.h"

#include <cmath>

namespace engine {
namespace {

// Edge-edge axes whose edges are this close to parallel (squared sine of the angle) are
// skipped: their cross product is nearly zero and carries no information the face axes lack.
constexpr float PARALLEL_SINE_SQ = 1e-6f;

}  // namespace

WorldShape WorldShape::MakeBox(const Vec3& center, const Quat& rotation, const Vec3& halfExtents) {
  WorldShape s;
  s.kind = Kind::Box;
  s.center = center;
  Quat q = glm::normalize(rotation);
  s.axes[0] = q * VEC3_RIGHT;
  s.axes[1] = q * VEC3_UP;
  s.axes[2] = q * VEC3_FORWARD;
  s.halfExtents = glm::abs(halfExtents);
  return s;
}

WorldShape WorldShape::MakeSphere(const Vec3& center, float radius) {
  WorldShape s;
  s.kind = Kind::Sphere;
  s.center = center;
  s.radius = std::fabs(radius);
  return s;
}

Aabb WorldShape::bounds() const {
  Vec3 ext;
  if (kind == Kind::Sphere) {
    ext = Vec3(radius);
  } else {
    ext = glm::abs(axes[0]) * halfExtents.x + glm::abs(axes[1]) * halfExtents.y + glm::abs(axes[2]) * halfExtents.z;
  }
  return {center - ext, center + ext};
}

bool BoxesOverlap(const WorldShape& a, const WorldShape& b) {
  // Separating axis test in a's frame: the 3 face normals of each box and the 9 cross products
  // of their edges. Overlap needs every projection to overlap by more than zero.
  const float ha[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
  const float hb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};
  float r[3][3];
  float absR[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      r[i][j] = Dot(a.axes[i], b.axes[j]);
      absR[i][j] = std::fabs(r[i][j]);
    }
  const Vec3 d = b.center - a.center;
  const float t[3] = {Dot(d, a.axes[0]), Dot(d, a.axes[1]), Dot(d, a.axes[2])};

  for (int i = 0; i < 3; ++i) {
    float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
    if (std::fabs(t[i]) >= ha[i] + rb) return false;
  }
  for (int j = 0; j < 3; ++j) {
    float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
    float dist = std::fabs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]);
    if (dist >= ra + hb[j]) return false;
  }
  for (int i = 0; i < 3; ++i) {
    const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
    for (int j = 0; j < 3; ++j) {
      if (1.0f - r[i][j] * r[i][j] < PARALLEL_SINE_SQ) continue;
      const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
      float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
      float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
      float dist = std::fabs(t[i2] * r[i1][j] - t[i1] * r[i2][j]);
      if (dist >= ra + rb) return false;
    }
  }
  return true;
}

bool BoxSphereOverlap(const WorldShape& box, const WorldShape& sphere) {
  const Vec3 d = sphere.center - box.center;
  const float h[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
  bool inside = true;
  float distSq = 0.0f;
  for (int i = 0; i < 3; ++i) {
    float q = std::fabs(Dot(d, box.axes[i]));
    if (q >= h[i]) inside = false;
    float excess = q - h[i];
    if (excess > 0.0f) distSq += excess * excess;
  }
  // A centre strictly inside the box overlaps even for a zero radius.
  return inside || distSq < sphere.radius * sphere.radius;
}

bool SpheresOverlap(const WorldShape& a, const WorldShape& b) {
  const Vec3 d = b.center - a.center;
  const float sum = a.radius + b.radius;
  return Dot(d, d) < sum * sum;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
  const bool aBox = a.kind == WorldShape::Kind::Box;
  const bool bBox = b.kind == WorldShape::Kind::Box;
  if (aBox && bBox) return BoxesOverlap(a, b);
  if (aBox) return BoxSphereOverlap(a, b);
  if (bBox) return BoxSphereOverlap(b, a);
  return SpheresOverlap(a, b);
}

}  // namespace engine
