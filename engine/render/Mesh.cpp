#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  Bounds out;
  out.center = Vec3(m * Vec4(local.center, 1.0f));
  // Each world half extent is the sum of the absolute projections of the local extents.
  for (int axis = 0; axis < 3; ++axis) {
    out.extents[axis] = std::abs(m[0][axis]) * local.extents.x + std::abs(m[1][axis]) * local.extents.y +
                        std::abs(m[2][axis]) * local.extents.z;
  }
  return out;
}

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds.center = (lo + hi) * 0.5f;
  bounds.extents = (hi - lo) * 0.5f;
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3(0.0f));
  for (auto& sub : subMeshes) {
    for (size_t i = 0; i + 2 < sub.size(); i += 3) {
      uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      // Left-handed, clockwise front faces: (b - a) x (c - a) points out of the front.
      Vec3 n = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) n = Normalize(n);
  MarkChanged();
}

}  // namespace engine
