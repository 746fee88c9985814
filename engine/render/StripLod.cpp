/*
 * Build sorts each sub-mesh's triangles into strip steps and a rest, checks that the steps match,
 * measures the chunks, then writes every level's list from the first step's pattern. After the
 * opening reset it fills members only once the last check has passed, so a refused mesh leaves the
 * object empty. Level then reads the stored errors and centres to pick a level for one view, and
 * keeps nothing between calls.
 */
#include "engine/render/StripLod.h"

#include <algorithm>
#include <limits>

namespace engine {

bool StripLod::Build(const Mesh& mesh) {
  *this = {};
  const size_t n = mesh.vertices.size();
  const uint32_t stride = mesh.sectionVertices;
  // The division rounds down, so vertices after the last full section belong to no section.
  if (stride == 0 || n / stride < 2) return false;
  const uint32_t sections = static_cast<uint32_t>(n / stride);
  const uint32_t steps = sections - 1;
  const size_t subs = mesh.subMeshes.size();

  // Each sub-mesh's triangles of step 0, with their indices counted from the step's first
  // section (below 2 * stride), and the triangles outside the strip.
  std::vector<std::vector<uint32_t>> patterns(subs);
  std::vector<std::vector<uint32_t>> rests(subs);
  std::vector<std::vector<uint32_t>> byStep;
  std::vector<bool> used(stride, false);
  for (size_t s = 0; s < subs; ++s) {
    const std::vector<uint32_t>& list = mesh.subMeshes[s];
    byStep.assign(steps, {});
    for (size_t t = 0; t + 2 < list.size(); t += 3) {
      const uint32_t a = list[t], b = list[t + 1], c = list[t + 2];
      if (a >= n || b >= n || c >= n) continue;  // left out, as the upload does
      const uint32_t lo = std::min({a, b, c}) / stride, hi = std::max({a, b, c}) / stride;
      // With a stride of 4, triangle 1, 5, 6 spans sections 0 and 1 and belongs to step 0, while
      // 4, 5, 6 lies within section 1 and goes to the rest.
      if (hi >= sections || hi != lo + 1) {
        rests[s].insert(rests[s].end(), {a, b, c});
        continue;
      }
      for (uint32_t v : {a, b, c}) byStep[lo].push_back(v - lo * stride);
    }
    // The comparison is exact: the same triangles listed in another order, or starting from
    // another corner, also count as different.
    for (uint32_t i = 1; i < steps; ++i) {
      if (byStep[i] != byStep[0]) return false;
    }
    patterns[s] = std::move(byStep[0]);
    // The remainder folds both sections of the step onto one set of slots, shared by all
    // sub-meshes.
    for (uint32_t e : patterns[s]) used[e % stride] = true;
  }

  // The sections' centres, and the chunks' spans and boxes, over the slots the triangles use.
  centres_.assign(sections, Vec3(0.0f));
  // Zero when no triangle joins two sections; the checks on it below avoid dividing by zero and
  // boxes made from the starting extremes.
  const auto slots = static_cast<float>(std::count(used.begin(), used.end(), true));
  for (uint32_t k = 0; k < sections && slots > 0; ++k) {
    Vec3 sum(0.0f);
    for (uint32_t v = 0; v < stride; ++v) {
      if (used[v]) sum += mesh.vertices[k * stride + v];
    }
    centres_[k] = sum / slots;
  }
  for (uint32_t a = 0; a < steps; a += CHUNK_STEPS) {
    Chunk c;
    c.firstSection = a;
    // 40 steps give chunks over sections 0 to 16, 16 to 32 and 32 to 40.
    c.lastSection = std::min(a + CHUNK_STEPS, steps);
    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (uint32_t k = c.firstSection; k <= c.lastSection; ++k) {
      for (uint32_t v = 0; v < stride; ++v) {
        if (!used[v]) continue;
        lo = glm::min(lo, mesh.vertices[k * stride + v]);
        hi = glm::max(hi, mesh.vertices[k * stride + v]);
      }
    }
    if (slots > 0) c.bounds = {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    // A left-out section's vertex against the line between its counterparts in the kept ones.
    for (int l = 1; l < LEVELS; ++l) {
      const uint32_t k = 1u << l;
      float worst = 0.0f;
      for (uint32_t s = c.firstSection; s < c.lastSection; s += k) {
        const uint32_t e = std::min(s + k, c.lastSection);
        for (uint32_t j = s + 1; j < e; ++j) {
          // With sections 0 and 4 kept, section 1 is compared with the point a quarter of the way
          // along.
          const float t = static_cast<float>(j - s) / static_cast<float>(e - s);
          for (uint32_t v = 0; v < stride; ++v) {
            if (!used[v]) continue;
            const Vec3 line = Lerp(mesh.vertices[s * stride + v], mesh.vertices[e * stride + v], t);
            worst = std::max(worst, glm::length(mesh.vertices[j * stride + v] - line));
          }
        }
      }
      c.error[l] = worst;
    }
    c.ranges.resize(subs);
    chunks_.push_back(std::move(c));
  }

  // The lists: the rest, then level by level every chunk's coarse steps.
  lists_.resize(subs);
  rest_.resize(subs);
  for (size_t s = 0; s < subs; ++s) {
    std::vector<uint32_t>& out = lists_[s];
    out = std::move(rests[s]);
    rest_[s] = {0, static_cast<uint32_t>(out.size())};
    for (int l = 0; l < LEVELS; ++l) {
      const uint32_t k = 1u << l;
      for (Chunk& c : chunks_) {
        Range& r = c.ranges[s][static_cast<size_t>(l)];
        r.first = static_cast<uint32_t>(out.size());
        for (uint32_t from = c.firstSection; from < c.lastSection; from += k) {
          const uint32_t to = std::min(from + k, c.lastSection);
          // Slots below stride go to the near section, the others to the far one: with a stride of
          // 4, from 8 and to 12, entry 1 becomes 33 and entry 5 becomes 49.
          for (uint32_t e : patterns[s]) out.push_back(e < stride ? from * stride + e : to * stride + (e - stride));
        }
        r.count = static_cast<uint32_t>(out.size()) - r.first;
      }
    }
  }
  return true;
}

int StripLod::Level(const Chunk& c, float nearestDepth, const View& view) const {
  // Written as a negation so that a NaN depth also gets full detail.
  if (!(nearestDepth > 0.0f)) return 0;
  // An error of 0.02 units at 1000 pixels per unit and depth 50 covers 0.4 pixels, within the
  // default limit of 0.5.
  const float unitPixels = view.pixelsPerUnit / nearestDepth;
  // The sections' centres on screen, projected as the levels need them.
  std::array<Vec2, CHUNK_STEPS + 1> at{};
  std::array<bool, CHUNK_STEPS + 1> known{};
  auto onScreen = [&](uint32_t section, Vec2& out) {
    const uint32_t i = section - c.firstSection;
    if (!known[i]) {
      const Vec4 p = view.clipFromLocal * Vec4(centres_[section], 1.0f);
      if (!(p.w > 1e-6f)) return false;
      at[i] = {p.x / p.w * view.halfWidth, p.y / p.w * view.halfHeight};
      known[i] = true;
    }
    out = at[i];
    return true;
  };
  for (int l = LEVELS - 1; l > 0; --l) {
    if (c.error[static_cast<size_t>(l)] * unitPixels > view.maxErrorPixels) continue;
    const uint32_t k = 1u << l;
    Vec2 from, to;
    if (!onScreen(c.firstSection, from)) return 0;
    bool fits = true;
    for (uint32_t s = c.firstSection; s < c.lastSection && fits; s += k) {
      // Finer levels keep this section too, so none of them could pass either and the search can
      // end at 0.
      if (!onScreen(std::min(s + k, c.lastSection), to)) return 0;
      fits = glm::length(to - from) <= view.maxStepPixels;
      from = to;
    }
    if (fits) return l;
  }
  return 0;
}

}  // namespace engine
