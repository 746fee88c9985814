// Mesh: vertex arrays (positions, normals, texture coordinates, optional colours) and one index
// list per sub-mesh, in the owner's local space. Made by code (road builder, primitive shapes)
// and shared by MeshRenderers through Ref<Mesh>; the renderer uploads it again when version()
// changes.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/io/Asset.h"

namespace engine {

struct Bounds {
  Vec3 center{0.0f};
  Vec3 extents{0.0f};  // half sizes
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
};

// The axis-aligned box around local moved by m (a local-to-world matrix).
Bounds TransformBounds(const Bounds& local, const Mat4& m);

class Mesh : public Asset {
  ENGINE_ASSET(Mesh)
 public:
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<Vec2> uv;
  std::vector<Color> colors;  // empty: white
  // One triangle list (3 indices per triangle) per sub-mesh; sub-mesh i uses material i.
  std::vector<std::vector<uint32_t>> subMeshes;
  Bounds bounds;
  // Vertices per cross-section when the mesh is a strip of them laid one after another (a road):
  // vertices [k * sectionVertices, (k + 1) * sectionVertices) are section k, vertices past the
  // last whole section belong to none (a cap), and the triangles between two neighbouring
  // sections repeat the same pattern. A renderer may then draw far reaches of it with fewer
  // sections (StripLod). 0: no strip.
  uint32_t sectionVertices = 0;

  void RecalculateBounds();
  void RecalculateNormals();
  // Bumps the version so renderers upload the arrays again.
  void MarkChanged() { ++version_; }
  uint64_t version() const { return version_; }

 private:
  uint64_t version_ = 1;
};

}  // namespace engine
