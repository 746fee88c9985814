// GlMeshCache: the GPU copies of meshes (interleaved vertices, every sub-mesh's indices in one
// buffer) keyed by object id, uploaded again only when the mesh's version changes, plus the
// instance buffer of instanced draws. Long sub-meshes also get chunks of consecutive triangles
// with their own bounds, so a draw can leave out the parts out of view; a strip mesh (a road) is
// cut at its cross-sections instead, with coarser lists of each chunk for far away. Owns its GL objects;
// Sweep frees entries unused a while.
#pragma once

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/StripLod.h"

namespace engine::gl {

// Vertex attribute slots shared by every mesh shader. Instanced draws read each instance's
// model matrix (4 slots) and normal matrix (3 slots) from the cache's instance buffer.
enum MeshAttribute : GLuint {
  ATTR_POSITION = 0,
  ATTR_NORMAL = 1,
  ATTR_UV = 2,
  ATTR_COLOR = 3,
  ATTR_INSTANCE_MODEL = 4,
  ATTR_INSTANCE_NORMAL = 8
};
// Floats per instance in the instance buffer: a 4x4 model matrix, then a 3x3 normal matrix.
constexpr int INSTANCE_FLOATS = 25;

struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ebo = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
  // Consecutive triangles of a sub-mesh, the box around them and the cone of their front-face
  // normals (Cross(b - a, c - a)), in the mesh's local space.
  struct Chunk {
    GLsizei first = 0;  // index into the sub-mesh's range (a multiple of 3)
    GLsizei count = 0;  // indices
    Bounds bounds;
    Vec3 coneAxis{0.0f};
    float coneSin = 2.0f;  // sine of the widest angle of a normal from the axis; > 1: no cone
    // A strip's chunk: its index into strip.chunks(), and where its triangles lie at levels 1
    // and up (first and count as above, which are level 0's). -1: drawn as it is.
    int strip = -1;
    std::array<GLsizei, StripLod::LEVELS - 1> coarserFirst{}, coarserCount{};
  };
  struct Range {
    GLsizei count = 0;          // the whole sub-mesh at full detail (a strip's coarser lists follow)
    size_t offset = 0;          // bytes into the index buffer
    std::vector<Chunk> chunks;  // empty when the sub-mesh is short (drawn whole)
  };
  std::vector<Range> subMeshes;
  StripLod strip;  // the coarser lists of a strip mesh (Mesh::sectionVertices); empty otherwise
};

class GlMeshCache {
 public:
  // Sub-meshes of at least CHUNK_MIN_TRIANGLES are cut into chunks of CHUNK_TRIANGLES
  // (a long mesh runs far behind the camera and into the fog; a small shape is never cut).
  // A strip mesh is always cut, into StripLod's chunks.
  static constexpr int CHUNK_TRIANGLES = 48;
  static constexpr int CHUNK_MIN_TRIANGLES = 4 * CHUNK_TRIANGLES;

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // The uploaded copy of mesh, uploading it when it is new or changed. frame marks it used.
  const GpuMesh& Get(const Mesh& mesh, uint64_t frame);
  // A mesh of one triangle with no area, laid out as every mesh is: a draw of it covers no pixel
  // but needs the same driver code as a real mesh's draw with the same program and state.
  const GpuMesh& Placeholder();
  // Frees the entries not used since frame - maxAge.
  void Sweep(uint64_t frame, uint64_t maxAge);
  void Clear();
  size_t size() const { return entries_.size(); }
  // Meshes uploaded since the cache was made (a changed mesh counts again).
  uint64_t uploads() const { return uploads_; }
  // Replaces the instance buffer's contents (INSTANCE_FLOATS floats an instance), which every
  // mesh's vertex array reads per instance.
  void UploadInstances(const std::vector<float>& floats);

 private:
  void Upload(const Mesh& mesh, GpuMesh& gpu);
  // Sends scratch_'s vertices and indexScratch_'s indices into gpu's buffers and lays out its
  // vertex array.
  void Send(GpuMesh& gpu);
  // The box and the normal cone of chunk's triangles (at every level of a strip's chunk), whose
  // indices lie in indexScratch_ from base.
  void Fit(const Mesh& mesh, size_t base, GpuMesh::Chunk& chunk);
  static void Free(GpuMesh& gpu);

  std::unordered_map<ObjectId, GpuMesh, ObjectIdHash> entries_;
  GpuMesh placeholder_;
  GLuint instanceVbo_ = 0;
  size_t instanceCapacity_ = 0;  // bytes
  std::vector<float> scratch_;
  std::vector<uint32_t> indexScratch_;
  std::vector<Vec3> normalScratch_;
  uint64_t uploads_ = 0;
};

}  // namespace engine::gl
