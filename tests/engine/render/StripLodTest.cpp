#include "engine/render/StripLod.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"

using namespace engine;

namespace {

// A strip of 2-vertex sections (left and right edge, 2 wide) along a centre line of steps half a
// unit long: straight along +Z, or bent round a circle of the given radius. With a cap, one more
// vertex below the start closes it with a triangle outside the strip (as the road's start cap).
Mesh Strip(int steps, float radius = 0.0f, bool cap = false, float y = -1.0f, float z0 = 0.0f) {
  Mesh m;
  m.sectionVertices = 2;
  for (int i = 0; i <= steps; ++i) {
    const float s = 0.5f * static_cast<float>(i);
    Vec3 centre{0.0f, y, z0 + s}, side{1.0f, 0.0f, 0.0f};
    if (radius > 0.0f) {
      const float a = s / radius;
      centre = {radius - radius * std::cos(a), y, z0 + radius * std::sin(a)};
      side = {std::cos(a), 0.0f, -std::sin(a)};
    }
    m.vertices.push_back(centre - side);
    m.vertices.push_back(centre + side);
  }
  m.subMeshes.resize(1);
  for (uint32_t i = 0; i < static_cast<uint32_t>(steps); ++i) {
    const uint32_t b = 2 * i;
    m.subMeshes[0].insert(m.subMeshes[0].end(), {b, b + 2, b + 1, b + 1, b + 2, b + 3});
  }
  if (cap) {
    const auto c = static_cast<uint32_t>(m.vertices.size());
    m.vertices.push_back((m.vertices[0] + m.vertices[1]) * 0.5f - Vec3(0, 1, 0));
    m.subMeshes[0].insert(m.subMeshes[0].end(), {c, 0, 1});
  }
  return m;
}

// The triangles of the rest and of each chunk at its level, of sub-mesh 0.
std::vector<uint32_t> Drawn(const StripLod& lod, const std::vector<int>& levels) {
  const std::vector<uint32_t>& list = lod.lists()[0];
  std::vector<uint32_t> out(list.begin(), list.begin() + lod.rest()[0].count);
  for (size_t c = 0; c < lod.chunks().size(); ++c) {
    const StripLod::Range r = lod.chunks()[c].ranges[0][static_cast<size_t>(levels[c])];
    out.insert(out.end(), list.begin() + r.first, list.begin() + r.first + r.count);
  }
  return out;
}

}  // namespace

TEST(StripLod, ChunksAtAnyMixOfLevelsMeetWithoutCracksOrHoles) {
  World world;  // meshes are assets of the current World
  struct Case {
    std::string name;
    int steps;
    float radius;
    bool cap;
  };
  const std::vector<Case> cases = {
      {"straight, whole chunks", 64, 0.0f, false},
      {"straight, a short last chunk", 53, 0.0f, true},
      {"bent, radius 12", 70, 12.0f, true},
      {"one short chunk", 5, 0.0f, false},
      {"a single step", 1, 0.0f, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const Mesh m = Strip(k.steps, k.radius, k.cap);
    StripLod lod;
    ASSERT_TRUE(lod.Build(m));
    const size_t chunks = lod.chunks().size();
    ASSERT_EQ(chunks, (static_cast<size_t>(k.steps) + StripLod::CHUNK_STEPS - 1) / StripLod::CHUNK_STEPS);
    EXPECT_EQ(lod.rest()[0].count, k.cap ? 3u : 0u);
    // Every level alike, then mixes in which neighbours differ as much as they can.
    std::vector<std::vector<int>> mixes;
    for (int l = 0; l < StripLod::LEVELS; ++l) mixes.emplace_back(chunks, l);
    std::mt19937 random(7);
    for (int i = 0; i < 20; ++i) {
      std::vector<int> mix(chunks);
      for (int& l : mix) l = static_cast<int>(random() % StripLod::LEVELS);
      if (i == 0)
        for (size_t c = 0; c < chunks; ++c) mix[c] = c % 2 ? StripLod::LEVELS - 1 : 0;
      mixes.push_back(mix);
    }
    const auto sections = static_cast<uint32_t>(k.steps + 1);
    for (const std::vector<int>& mix : mixes) {
      const std::vector<uint32_t> tris = Drawn(lod, mix);
      std::map<std::pair<uint32_t, uint32_t>, int> uses;
      for (size_t t = 0; t < tris.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
          const uint32_t a = tris[t + static_cast<size_t>(e)], b = tris[t + static_cast<size_t>((e + 1) % 3)];
          ++uses[{std::min(a, b), std::max(a, b)}];
        }
      }
      // An edge with a triangle on one side only may run along a side of the strip (the same
      // slot in two sections), across its first or last section, or round the cap. Anything
      // else is a crack: a chunk that stops short of its border or a T-joint at one.
      for (const auto& [edge, n] : uses) {
        EXPECT_LE(n, 2);
        if (n != 1) continue;
        const auto [a, b] = edge;
        const bool cap = b >= 2 * sections;
        const bool side = a % 2 == b % 2;
        const bool end = a / 2 == b / 2 && (a / 2 == 0 || a / 2 == sections - 1);
        EXPECT_TRUE(cap || side || end) << "open edge " << a << "-" << b << " with levels of chunk 0: " << mix[0];
      }
      // A straight strip keeps its whole area (2 wide, half a unit a step) at any mix.
      if (k.radius == 0.0f) {
        float area = 0.0f;
        for (size_t t = 0; t < tris.size(); t += 3) {
          if (tris[t] >= 2 * sections) continue;  // the cap
          const Vec3 &a = m.vertices[tris[t]], &b = m.vertices[tris[t + 1]], &c = m.vertices[tris[t + 2]];
          area += 0.5f * glm::length(glm::cross(b - a, c - a));
        }
        EXPECT_NEAR(area, static_cast<float>(k.steps), 1e-3f);
      }
    }
  }
}

TEST(StripLod, TheErrorIsHowFarALeftOutSectionStraysFromTheCoarseSurface) {
  World world;  // meshes are assets of the current World
  StripLod straight;
  ASSERT_TRUE(straight.Build(Strip(64)));
  for (const StripLod::Chunk& c : straight.chunks())
    for (float e : c.error) EXPECT_LT(e, 1e-5f);
  // Round a circle the outer edge (radius R + 1) strays most, by its sagitta halfway along a
  // coarse step of k fine ones: (R + 1) (1 - cos(k s / (2 R))).
  constexpr float R = 20.0f;
  StripLod bent;
  ASSERT_TRUE(bent.Build(Strip(64, R)));
  for (const StripLod::Chunk& c : bent.chunks()) {
    EXPECT_EQ(c.error[0], 0.0f);
    for (int l = 1; l < StripLod::LEVELS; ++l) {
      const float k = static_cast<float>(1 << l);
      const float sagitta = (R + 1.0f) * (1.0f - std::cos(k * 0.5f / (2.0f * R)));
      EXPECT_NEAR(c.error[static_cast<size_t>(l)], sagitta, 0.02f * sagitta) << "level " << l;
    }
  }
}

TEST(StripLod, OnlyARegularStripIsBuilt) {
  World world;  // meshes are assets of the current World
  struct Case {
    std::string name;
    Mesh mesh;
    bool built;
  };
  std::vector<Case> cases;
  cases.push_back({"a strip", Strip(20), true});
  Mesh none = Strip(20);
  none.sectionVertices = 0;
  cases.push_back({"no sections given", none, false});
  Mesh one = Strip(0);
  cases.push_back({"one section", one, false});
  Mesh flipped = Strip(20);
  std::swap(flipped.subMeshes[0][6 * 7 + 1], flipped.subMeshes[0][6 * 7 + 2]);
  cases.push_back({"a step wound the other way", flipped, false});
  Mesh missing = Strip(20);
  missing.subMeshes[0].erase(missing.subMeshes[0].begin() + 6 * 12, missing.subMeshes[0].begin() + 6 * 13);
  cases.push_back({"a step left open", missing, false});
  Mesh skips = Strip(20);
  skips.subMeshes[0].insert(skips.subMeshes[0].end(), {0, 6, 1});
  cases.push_back({"a triangle across three sections goes with the rest", skips, true});
  for (const Case& k : cases) {
    StripLod lod;
    EXPECT_EQ(lod.Build(k.mesh), k.built) << k.name;
    EXPECT_EQ(lod.empty(), !k.built) << k.name;
  }
}

TEST(StripLod, AChunkTakesTheCoarsestLevelWhoseStepsStayShortOnScreenAndWhoseErrorStaysUnderAPixel) {
  World world;  // meshes are assets of the current World
  // A camera at the origin looking along +Z over strips 1 below it, on a screen of 540 x 960.
  constexpr float W = 540, H = 960;
  const Mat4 viewProj = glm::perspective(glm::radians(60.0f), W / H, 0.3f, 400.0f) *
                        glm::lookAt(Vec3(0.0f), Vec3(0, 0, 1), Vec3(0, 1, 0));
  StripLod::View view;
  view.clipFromLocal = viewProj;
  view.halfWidth = W / 2;
  view.halfHeight = H / 2;
  view.pixelsPerUnit = H / 2 * viewProj[1][1];
  auto levels = [&](const Mesh& m) {
    StripLod lod;
    EXPECT_TRUE(lod.Build(m));
    std::vector<int> out;
    for (const StripLod::Chunk& c : lod.chunks()) out.push_back(lod.Level(c, c.bounds.min().z, view));
    return out;
  };
  // Straight ahead, 6.5 below the camera, from 2 units on: full detail near the camera, coarser
  // further on and never finer. A step from depth a to b spans 831 * 6.5 * (1 / a - 1 / b) pixels:
  // in chunk 4 (34 to 42 units) 8.8 for 2 units and 16.7 for 4, so level 2; in chunk 8 (66 to 74)
  // the whole chunk in one step is 8.9 pixels, so the coarsest.
  const std::vector<int> straight = levels(Strip(400, 0.0f, false, -6.5f, 2.0f));
  EXPECT_EQ(straight.front(), 0);
  EXPECT_EQ(straight.back(), StripLod::LEVELS - 1);
  for (size_t c = 1; c < straight.size(); ++c) EXPECT_GE(straight[c], straight[c - 1]) << c;
  const size_t at34 = 4, at66 = 8;
  EXPECT_EQ(straight[at34], 2);
  EXPECT_EQ(straight[at66], StripLod::LEVELS - 1);
  // Bent tightly, the coarse steps cut the corner by more than half a pixel: finer than straight.
  const std::vector<int> bent = levels(Strip(400, 40.0f, false, -6.5f, 2.0f));
  EXPECT_LT(bent[at66], straight[at66]);
  // The strip itself seen from its far end, the camera in its middle or behind it: what reaches
  // the camera or lies behind it keeps its detail.
  StripLod lod;
  ASSERT_TRUE(lod.Build(Strip(64, 0.0f, false, -1.0f, -20.0f)));
  for (const StripLod::Chunk& c : lod.chunks()) {
    if (c.bounds.min().z <= 0.0f) {
      EXPECT_EQ(lod.Level(c, c.bounds.min().z, view), 0);
    }
  }
  // No longer step than allowed: with a limit of 200 pixels the same strip goes coarse sooner.
  view.maxStepPixels = 200.0f;
  const std::vector<int> loose = levels(Strip(400, 0.0f, false, -6.5f, 2.0f));
  EXPECT_GT(loose[at34], straight[at34]);
}
