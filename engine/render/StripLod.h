// StripLod: coarser index lists for a strip mesh (Mesh::sectionVertices: a road's cross-sections
// laid one after another). Far away a road's fine steps shrink below a pixel, and a software
// rasteriser still sets up and bins every one of them. The strip is cut into chunks of
// CHUNK_STEPS steps; level l of a chunk keeps every (1 << l)-th cross-section and always both of
// the chunk's end sections, which its neighbours share, so chunks drawn at different levels meet
// at the same edges and leave no crack. A level's triangles are the first fine step's triangles
// stretched to the next kept section, so the strip's pattern must repeat from step to step (Build
// refuses a strip whose steps differ). Built once per mesh upload; only read while drawing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

class StripLod {
 public:
  // Steps between sections per chunk, and the levels: level l steps over 1 << l sections.
  static constexpr uint32_t CHUNK_STEPS = 16;
  static constexpr int LEVELS = 5;

  struct Range {
    uint32_t first = 0;  // index into the sub-mesh's list (a multiple of 3)
    uint32_t count = 0;  // indices
  };
  struct Chunk {
    uint32_t firstSection = 0, lastSection = 0;  // kept at every level
    Bounds bounds;                               // of every vertex of its sections
    // The farthest a vertex left out at a level lies from the coarse surface, in the mesh's units
    // (0 at level 0, and on a straight stretch at every level).
    std::array<float, LEVELS> error{};
    std::vector<std::array<Range, LEVELS>> ranges;  // by sub-mesh: its triangles at each level
  };

  // What a chunk's level is chosen by: its box's nearest view depth, where the mesh's points land
  // on screen, and the limits.
  struct View {
    Mat4 clipFromLocal{1.0f};             // projection * view * model
    float halfWidth = 1, halfHeight = 1;  // pixels
    // Pixels of one of the mesh's units across the line of sight at one unit of view depth
    // (the projection's scale times the model's largest scale).
    float pixelsPerUnit = 1;
    float maxErrorPixels = 0.5f;  // how far the coarse surface may stray from the fine one
    float maxStepPixels = 10.0f;  // how long one coarse step may be on screen (the light and
                                  // the fog are interpolated across it)
  };

  // Builds the lists of mesh, whose indices past its vertices are left out (as the upload does).
  // False, and nothing built, when the mesh is no strip (no sectionVertices, fewer than two
  // sections) or a step's triangles differ from the first step's.
  bool Build(const Mesh& mesh);

  // The coarsest level of chunk c whose every coarse step is at most maxStepPixels long on screen
  // (between its sections' centres) and whose error, seen at nearestDepth, is at most
  // maxErrorPixels; 0 when a section lies behind the camera or the box reaches it.
  int Level(const Chunk& c, float nearestDepth, const View& view) const;

  bool empty() const { return chunks_.empty(); }
  const std::vector<Chunk>& chunks() const { return chunks_; }
  // By sub-mesh: first the rest (triangles that join no two neighbouring sections, e.g. a cap,
  // drawn at every level), then every chunk's triangles at level 0, then at level 1, and so on.
  // The rest and level 0 together are the whole mesh at full detail, in one run.
  const std::vector<std::vector<uint32_t>>& lists() const { return lists_; }
  const std::vector<Range>& rest() const { return rest_; }  // by sub-mesh
  // The centre of each section (the mean of its vertices).
  const std::vector<Vec3>& centres() const { return centres_; }

 private:
  std::vector<Chunk> chunks_;
  std::vector<std::vector<uint32_t>> lists_;
  std::vector<Range> rest_;
  std::vector<Vec3> centres_;
};

}  // namespace engine
