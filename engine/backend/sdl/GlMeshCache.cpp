/*
 * Keeps a vertex array, vertex buffer and index buffer per mesh id, building them when a mesh is
 * first asked for or its version has changed. Get hands over to Upload, which interleaves the
 * vertices, writes the index lists and splits them into chunks that Fit gives bounds and a normal
 * cone; Send then moves the scratch arrays to GL. The scratch vectors are shared between uploads,
 * and one instance buffer serves all the vertex arrays. Sweep drops entries by the frame number
 * that Get stamps on them.
 */
#include "engine/backend/sdl/GlMeshCache.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine::gl {

namespace {
constexpr int FLOATS_PER_VERTEX = 12;  // position 3, normal 3, uv 2, colour 4
}

GlMeshCache::~GlMeshCache() { Clear(); }

// Deletes just the names that are set and resets the struct, so a second call deletes nothing.
void GlMeshCache::Free(GpuMesh& gpu) {
  if (gpu.ebo) glDeleteBuffers(1, &gpu.ebo);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  gpu = {};
}

void GlMeshCache::Clear() {
  for (auto& [id, gpu] : entries_) Free(gpu);
  entries_.clear();
  Free(placeholder_);
  // The vertex arrays point into this buffer, so it is deleted only along with all of them.
  if (instanceVbo_) glDeleteBuffers(1, &instanceVbo_);
  instanceVbo_ = 0;
  instanceCapacity_ = 0;
}

void GlMeshCache::UploadInstances(const std::vector<float>& floats) {
  if (!instanceVbo_) glGenBuffers(1, &instanceVbo_);
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const size_t bytes = floats.size() * sizeof(float);
  // Growing to twice the need leaves room for larger batches: 1000 bytes asked of a 600-byte
  // buffer makes it 2000.
  if (bytes > instanceCapacity_) instanceCapacity_ = bytes * 2;
  // Fresh storage each time lets the driver avoid waiting for draws that still read the old block;
  // the buffer name stays, so the vertex arrays need no new setup.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), floats.data());
}

void GlMeshCache::Sweep(uint64_t frame, uint64_t maxAge) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // With maxAge 100, a mesh last used in frame 50 survives frame 150 and goes in frame 151.
    // Adding rather than subtracting keeps the unsigned numbers from wrapping below zero.
    if (it->second.lastUsed + maxAge < frame) {
      Free(it->second);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

const GpuMesh& GlMeshCache::Get(const Mesh& mesh, uint64_t frame) {
  GpuMesh& gpu = entries_[mesh.Id()];
  if (gpu.vao == 0 || gpu.version != mesh.version()) Upload(mesh, gpu);
  gpu.lastUsed = frame;
  return gpu;
}

// Reads the triangles from indexScratch_, so the sub-mesh's indices must be there already; base is
// where they start, and the chunk's positions count from it.
void GlMeshCache::Fit(const Mesh& mesh, size_t base, GpuMesh::Chunk& chunk) {
  Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  normalScratch_.clear();
  auto add = [&](GLsizei from, GLsizei count) {
    for (GLsizei i = 0; i < count; i += 3) {
      const size_t k = base + static_cast<size_t>(from + i);
      const Vec3& a = mesh.vertices[indexScratch_[k]];
      const Vec3& b = mesh.vertices[indexScratch_[k + 1]];
      const Vec3& d = mesh.vertices[indexScratch_[k + 2]];
      lo = glm::min(glm::min(lo, a), glm::min(b, d));
      hi = glm::max(glm::max(hi, a), glm::max(b, d));
      const Vec3 n = glm::cross(b - a, d - a);
      // A triangle with next to no area has no usable normal: it counts towards the bounds but not
      // the cone.
      if (glm::dot(n, n) > 1e-20f) normalScratch_.push_back(glm::normalize(n));
    }
  };
  add(chunk.first, chunk.count);
  // A strip's every level: a coarse triangle's facing may lie outside the fine ones'.
  if (chunk.strip >= 0)
    for (size_t l = 0; l < chunk.coarserFirst.size(); ++l) add(chunk.coarserFirst[l], chunk.coarserCount[l]);
  // Stored as centre and half size: corners at 2 and 6 on an axis give 4 and 2.
  chunk.bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  Vec3 sum(0.0f);
  for (const Vec3& n : normalScratch_) sum += n;
  // Normals that cancel out leave no axis to normalise, and the chunk keeps its default cone.
  if (glm::dot(sum, sum) > 1e-12f) {
    chunk.coneAxis = glm::normalize(sum);
    // The normal furthest from the axis sets the width: a least cosine of 0.8 gives a sine of 0.6.
    float minCos = 1.0f;
    for (const Vec3& n : normalScratch_) minCos = std::min(minCos, glm::dot(n, chunk.coneAxis));
    // Normals all within 90 degrees of the axis: a cone the whole chunk can face away by.
    if (minCos > 0.0f) chunk.coneSin = std::sqrt(std::max(0.0f, 1.0f - minCos * minCos));
  }
}

void GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  if (gpu.vao == 0) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
  }
  const size_t n = mesh.vertices.size();
  scratch_.resize(n * FLOATS_PER_VERTEX);
  for (size_t i = 0; i < n; ++i) {
    float* v = &scratch_[i * FLOATS_PER_VERTEX];
    const Vec3& p = mesh.vertices[i];
    // Missing normals, uvs and colours are filled with up, zero and white, so the vertex layout is
    // the same for every mesh.
    Vec3 nrm = i < mesh.normals.size() ? mesh.normals[i] : Vec3(0, 1, 0);
    Vec2 uv = i < mesh.uv.size() ? mesh.uv[i] : Vec2(0.0f);
    Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
    v[0] = p.x, v[1] = p.y, v[2] = p.z;
    v[3] = nrm.x, v[4] = nrm.y, v[5] = nrm.z;
    v[6] = uv.x, v[7] = uv.y;
    v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
  }
  indexScratch_.clear();
  gpu.subMeshes.clear();
  const bool strip = gpu.strip.Build(mesh);
  for (size_t s = 0; s < mesh.subMeshes.size(); ++s) {
    const std::vector<uint32_t>& list = mesh.subMeshes[s];
    GpuMesh::Range r;
    const size_t first = indexScratch_.size();
    // The range's offset is in bytes, whereas chunk positions are in indices from the sub-mesh's
    // start.
    r.offset = first * sizeof(uint32_t);
    if (strip) {
      // The strip's lists: the rest and level 0 make the whole sub-mesh, the coarser levels follow.
      const std::vector<uint32_t>& lists = gpu.strip.lists()[s];
      indexScratch_.insert(indexScratch_.end(), lists.begin(), lists.end());
      const StripLod::Range rest = gpu.strip.rest()[s];
      r.count = static_cast<GLsizei>(rest.count);
      if (rest.count > 0) {
        GpuMesh::Chunk chunk;
        chunk.first = 0;
        chunk.count = static_cast<GLsizei>(rest.count);
        Fit(mesh, first, chunk);
        r.chunks.push_back(chunk);
      }
      for (size_t c = 0; c < gpu.strip.chunks().size(); ++c) {
        const auto& levels = gpu.strip.chunks()[c].ranges[s];
        // The count leaves out the coarser levels: a rest of 30 indices and two chunks of 12 at
        // level 0 make 54.
        r.count += static_cast<GLsizei>(levels[0].count);
        if (levels[0].count == 0) continue;
        GpuMesh::Chunk chunk;
        chunk.strip = static_cast<int>(c);
        chunk.first = static_cast<GLsizei>(levels[0].first);
        chunk.count = static_cast<GLsizei>(levels[0].count);
        // Level 0 already sits in first and count, so level l goes to slot l - 1.
        for (size_t l = 1; l < levels.size(); ++l) {
          chunk.coarserFirst[l - 1] = static_cast<GLsizei>(levels[l].first);
          chunk.coarserCount[l - 1] = static_cast<GLsizei>(levels[l].count);
        }
        Fit(mesh, first, chunk);
        r.chunks.push_back(chunk);
      }
      gpu.subMeshes.push_back(std::move(r));
      continue;
    }
    // Indices past the vertex arrays would read outside the buffer: drop those triangles.
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      if (list[t] >= n || list[t + 1] >= n || list[t + 2] >= n) continue;
      indexScratch_.insert(indexScratch_.end(), {list[t], list[t + 1], list[t + 2]});
    }
    // Counted from what was kept, since dropped triangles make it smaller than the source list.
    r.count = static_cast<GLsizei>(indexScratch_.size() - first);
    if (r.count / 3 >= CHUNK_MIN_TRIANGLES) {
      // Steps by whole triangles, and the last chunk takes what is left: if CHUNK_TRIANGLES were
      // 100, 250 triangles would split into 100, 100 and 50.
      for (GLsizei c = 0; c < r.count; c += 3 * CHUNK_TRIANGLES) {
        GpuMesh::Chunk chunk;
        chunk.first = c;
        chunk.count = std::min<GLsizei>(3 * CHUNK_TRIANGLES, r.count - c);
        Fit(mesh, first, chunk);
        r.chunks.push_back(chunk);
      }
    }
    gpu.subMeshes.push_back(std::move(r));
  }

  Send(gpu);
  gpu.version = mesh.version();
  ++uploads_;
}

// Made on first use and kept until Clear. It overwrites the shared scratch arrays, so it must not
// be called between filling them and Send.
const GpuMesh& GlMeshCache::Placeholder() {
  if (placeholder_.vao == 0) {
    glGenVertexArrays(1, &placeholder_.vao);
    glGenBuffers(1, &placeholder_.vbo);
    glGenBuffers(1, &placeholder_.ebo);
    // One triangle whose corners all lie at the origin: it covers no pixel wherever it lands.
    scratch_.assign(3 * FLOATS_PER_VERTEX, 0.0f);
    indexScratch_ = {0, 1, 2};
    placeholder_.subMeshes.assign(1, GpuMesh::Range{3, 0, {}});
    Send(placeholder_);
  }
  return placeholder_;
}

void GlMeshCache::Send(GpuMesh& gpu) {
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(float)), scratch_.data(),
               GL_STATIC_DRAW);
  // The vertex array remembers this binding, so it has to be made while gpu.vao is bound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexScratch_.size() * sizeof(uint32_t)),
               indexScratch_.data(), GL_STATIC_DRAW);
  const GLsizei stride = FLOATS_PER_VERTEX * sizeof(float);
  glEnableVertexAttribArray(ATTR_POSITION);
  glVertexAttribPointer(ATTR_POSITION, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(ATTR_NORMAL);
  glVertexAttribPointer(ATTR_NORMAL, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(ATTR_UV);
  glVertexAttribPointer(ATTR_UV, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
  glEnableVertexAttribArray(ATTR_COLOR);
  glVertexAttribPointer(ATTR_COLOR, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
  // The per-instance matrices, from the shared instance buffer (read by instanced draws only).
  if (!instanceVbo_) {
    glGenBuffers(1, &instanceVbo_);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    instanceCapacity_ = 64 * INSTANCE_FLOATS * sizeof(float);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  // Each attribute pointer captures the buffer bound at that moment, so the switch must come after
  // the vertex attributes and before the matrices.
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  const GLsizei istride = INSTANCE_FLOATS * sizeof(float);
  for (GLuint c = 0; c < 4; ++c) {
    glEnableVertexAttribArray(ATTR_INSTANCE_MODEL + c);
    glVertexAttribPointer(ATTR_INSTANCE_MODEL + c, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(static_cast<size_t>(4 * c) * sizeof(float)));
    // A divisor of 1 moves on once per instance instead of once per vertex.
    glVertexAttribDivisor(ATTR_INSTANCE_MODEL + c, 1);
  }
  // The normal matrix follows the model matrix's 16 floats, its columns starting at floats 16, 19
  // and 22.
  for (GLuint c = 0; c < 3; ++c) {
    glEnableVertexAttribArray(ATTR_INSTANCE_NORMAL + c);
    glVertexAttribPointer(ATTR_INSTANCE_NORMAL + c, 3, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(static_cast<size_t>(16 + 3 * c) * sizeof(float)));
    glVertexAttribDivisor(ATTR_INSTANCE_NORMAL + c, 1);
  }
  glBindVertexArray(0);
}

}  // namespace engine::gl
