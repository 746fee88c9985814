#include "engine/render/Primitive.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Hash.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

constexpr float PI = 3.14159265358979f;
constexpr int MAX_DETAIL = 8;

// Keys are looked up by a text on the stack (see KeyText), so finding a mesh allocates nothing.
struct KeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view k) const { return std::hash<std::string_view>{}(k); }
};
struct PrimitiveMeshCache {
  std::unordered_map<std::string, std::unique_ptr<Mesh>, KeyHash, std::equal_to<>> meshes;
};

// A sanitized definition by the exact bits of every field.
struct ExactDef {
  std::array<uint32_t, 10> bits{};
  bool operator==(const ExactDef&) const = default;
};
struct ExactDefHash {
  size_t operator()(const ExactDef& k) const { return Fnv1a64(k.bits.data(), sizeof k.bits); }
};

ExactDef ExactOf(const PrimitiveDef& d) {
  return ExactDef{{static_cast<uint32_t>(d.shape), std::bit_cast<uint32_t>(d.size.x), std::bit_cast<uint32_t>(d.size.y),
                   std::bit_cast<uint32_t>(d.size.z), std::bit_cast<uint32_t>(d.radius),
                   std::bit_cast<uint32_t>(d.height), std::bit_cast<uint32_t>(d.tubeRadius),
                   std::bit_cast<uint32_t>(d.cornerRadius), static_cast<uint32_t>(d.detail),
                   static_cast<uint32_t>(d.flatShading)}};
}

// What a definition's mesh is made of: the arrays and bounds BuildMesh gives it.
struct MeshArrays {
  std::vector<Vec3> vertices, normals;
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  std::vector<std::vector<uint32_t>> subMeshes;
  Bounds bounds;
  uint32_t sectionVertices = 0;
  uint64_t version = 1;  // how often building it marked it changed
};

// Per process, by the exact bits of a sanitized definition: its cache key and, once built, its
// mesh's arrays. sim and levels check build a World per run, each with the same few hundred
// shapes; a World's cache (which owns its meshes, by key) then copies the arrays instead of
// building them, and writes no key text for a definition seen before. The mesh BuildMesh makes
// depends on the definition alone, so a copy is the very mesh. At most MAX_KEPT definitions,
// then cleared. Safe to use from several threads.
class KeptShapes {
 public:
  static constexpr size_t MAX_KEPT = 4096;
  // Shared, so that a lookup copies no text.
  struct Shape {
    std::shared_ptr<const std::string> key;
    std::shared_ptr<const MeshArrays> arrays;  // null until a World built the mesh
  };
  // The kept shape of d (its key made by keyOf on first sight).
  template <class KeyOf>
  Shape Find(const PrimitiveDef& d, const KeyOf& keyOf) {
    const ExactDef exact = ExactOf(d);
    std::lock_guard lock(mutex_);
    auto it = shapes_.find(exact);
    if (it == shapes_.end()) {
      if (shapes_.size() >= MAX_KEPT) shapes_.clear();
      it = shapes_.emplace(exact, Shape{std::make_shared<const std::string>(keyOf(d)), nullptr}).first;
    }
    return it->second;
  }
  void KeepArrays(const PrimitiveDef& d, std::shared_ptr<const MeshArrays> arrays) {
    std::lock_guard lock(mutex_);
    if (auto it = shapes_.find(ExactOf(d)); it != shapes_.end()) it->second.arrays = std::move(arrays);
  }

 private:
  std::mutex mutex_;
  std::unordered_map<ExactDef, Shape, ExactDefHash> shapes_;
};

KeptShapes& Kept() {
  static KeptShapes kept;
  return kept;
}

int SegmentsAround(int detail) { return 8 + 8 * Clamp(detail, 0, MAX_DETAIL); }

// Collects vertices and triangles of one mesh. Every triangle is added with its front face
// clockwise seen from outside, i.e. Cross(b - a, c - a) along the outward normal.
class MeshBuilder {
 public:
  uint32_t Vertex(const Vec3& p, const Vec3& n, const Vec2& uv) {
    mesh_.vertices.push_back(p);
    mesh_.normals.push_back(n);
    mesh_.uv.push_back(uv);
    return static_cast<uint32_t>(mesh_.vertices.size() - 1);
  }
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    const auto& v = mesh_.vertices;
    // Rings that shrink to a point (poles, apexes) give triangles without area; leave them out.
    Vec3 ab = v[b] - v[a], ac = v[c] - v[a];
    if (glm::length(Cross(ab, ac)) <= 1e-6f * (Dot(ab, ab) + Dot(ac, ac))) return;
    indices_.insert(indices_.end(), {a, b, c});
  }
  // a, b, c, d clockwise seen from the front: bottom-left, top-left, top-right, bottom-right.
  void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }
  // A flat rectangle centred on c with outward normal n; up is the in-plane direction seen as
  // up from outside, halfRight / halfUp its half sizes; split into cols x rows cells.
  void Face(const Vec3& c, const Vec3& n, const Vec3& up, float halfRight, float halfUp, int cols, int rows) {
    // Seen from outside (looking along -n), right is Cross(n, up) in these coordinates.
    Vec3 right = Cross(n, up);
    uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    for (int j = 0; j <= rows; ++j) {
      for (int i = 0; i <= cols; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(cols);
        float v = static_cast<float>(j) / static_cast<float>(rows);
        Vertex(c + right * ((u * 2 - 1) * halfRight) + up * ((v * 2 - 1) * halfUp), n, {u, v});
      }
    }
    auto at = [&](int i, int j) { return base + static_cast<uint32_t>(j * (cols + 1) + i); };
    for (int j = 0; j < rows; ++j)
      for (int i = 0; i < cols; ++i) Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
  }

  // One ring of a surface of revolution about Y: radius r at height y, with the normal's
  // radial and vertical parts (nr, ny) and the texture coordinate v.
  struct Ring {
    float r, y, nr, ny, v;
  };
  // Sweeps the rings around Y. The rings must run counter-clockwise in the (radius, height)
  // half-plane (upwards on the outer side), which puts the outside in front.
  void Revolve(const std::vector<Ring>& rings, int segments) {
    uint32_t base = static_cast<uint32_t>(mesh_.vertices.size());
    for (const Ring& ring : rings) {
      for (int i = 0; i <= segments; ++i) {
        float u = static_cast<float>(i) / static_cast<float>(segments);
        float phi = u * 2 * PI;
        float cs = std::cos(phi), sn = std::sin(phi);
        Vertex({ring.r * cs, ring.y, ring.r * sn}, Normalize(Vec3(ring.nr * cs, ring.ny, ring.nr * sn)), {u, ring.v});
      }
    }
    auto at = [&](size_t k, int i) {
      return base + static_cast<uint32_t>(k * static_cast<size_t>(segments + 1) + static_cast<size_t>(i));
    };
    // Along the profile (k) then around (i): Cross(d_profile, d_around) points outward.
    for (size_t k = 0; k + 1 < rings.size(); ++k)
      for (int i = 0; i < segments; ++i) Quad(at(k, i), at(k + 1, i), at(k + 1, i + 1), at(k, i + 1));
  }

  std::unique_ptr<Mesh> Finish() {
    auto m = std::make_unique<Mesh>();
    m->vertices = std::move(mesh_.vertices);
    m->normals = std::move(mesh_.normals);
    m->uv = std::move(mesh_.uv);
    m->subMeshes.push_back(std::move(indices_));
    m->RecalculateBounds();
    return m;
  }

 private:
  struct {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
  } mesh_;
  std::vector<uint32_t> indices_;
};

void BuildCube(MeshBuilder& b, const Vec3& size) {
  Vec3 h = size * 0.5f;
  b.Face({0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.x, h.y, 1, 1);
  b.Face({0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.x, h.y, 1, 1);
  b.Face({-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h.z, h.y, 1, 1);
  b.Face({h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, h.z, h.y, 1, 1);
  b.Face({0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.z, 1, 1);
  b.Face({0, -h.y, 0}, {0, -1, 0}, {0, 0, -1}, h.x, h.z, 1, 1);
}

void BuildSphere(MeshBuilder& b, float radius, int detail) {
  int segments = SegmentsAround(detail);
  int rows = segments / 2;
  std::vector<MeshBuilder::Ring> rings;
  for (int k = 0; k <= rows; ++k) {
    float v = static_cast<float>(k) / static_cast<float>(rows);
    float beta = -PI / 2 + v * PI;  // from the bottom pole up
    rings.push_back({radius * std::cos(beta), radius * std::sin(beta), std::cos(beta), std::sin(beta), v});
  }
  b.Revolve(rings, segments);
}

void BuildCapsule(MeshBuilder& b, float radius, float height, int detail) {
  int segments = SegmentsAround(detail);
  int capRows = std::max(2, segments / 4);
  float r = std::min(radius, height * 0.5f);
  float half = height * 0.5f - r;  // half length of the straight middle
  std::vector<MeshBuilder::Ring> rings;
  auto add = [&](float beta, float yCentre) {
    float y = yCentre + r * std::sin(beta);
    rings.push_back({r * std::cos(beta), y, std::cos(beta), std::sin(beta), (y + height * 0.5f) / height});
  };
  for (int k = 0; k <= capRows; ++k) add(-PI / 2 + PI / 2 * static_cast<float>(k) / static_cast<float>(capRows), -half);
  for (int k = 0; k <= capRows; ++k) add(PI / 2 * static_cast<float>(k) / static_cast<float>(capRows), half);
  b.Revolve(rings, segments);
}

// Cylinder (topRadius == radius) or cone (topRadius == 0), with flat caps where there is a rim.
void BuildTapered(MeshBuilder& b, float radius, float topRadius, float height, int detail) {
  int segments = SegmentsAround(detail);
  float h = height * 0.5f;
  // Side normal: perpendicular to the slanted side in the (radius, height) plane.
  Vec2 side = Normalize(Vec2(height, radius - topRadius));
  b.Revolve({{0, -h, 0, -1, 0}, {radius, -h, 0, -1, 1}}, segments);
  b.Revolve({{radius, -h, side.x, side.y, 0}, {topRadius, h, side.x, side.y, 1}}, segments);
  if (topRadius > 0) b.Revolve({{topRadius, h, 0, 1, 0}, {0, h, 0, 1, 1}}, segments);
}

void BuildPlane(MeshBuilder& b, const Vec3& size, int detail) {
  int cells = 1 + 2 * Clamp(detail, 0, MAX_DETAIL);
  b.Face({0, 0, 0}, {0, 1, 0}, {0, 0, 1}, size.x * 0.5f, size.z * 0.5f, cells, cells);
}

void BuildQuad(MeshBuilder& b, const Vec3& size) {
  b.Face({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, size.x * 0.5f, size.y * 0.5f, 1, 1);
}

void BuildTorus(MeshBuilder& b, float ringRadius, float tubeRadius, int detail) {
  int segments = SegmentsAround(detail);
  int tube = std::max(6, segments / 2);
  std::vector<MeshBuilder::Ring> rings;
  for (int k = 0; k <= tube; ++k) {
    float v = static_cast<float>(k) / static_cast<float>(tube);
    float a = v * 2 * PI;  // from the outer equator, up over the top and around
    rings.push_back({ringRadius + tubeRadius * std::cos(a), tubeRadius * std::sin(a), std::cos(a), std::sin(a), v});
  }
  b.Revolve(rings, segments);
}

// Grid coordinates along one axis of a rounded box face of half size halfSize: the flat middle
// plus `steps` cells over each rounded edge, spaced so the edge's arc is cut into equal angles.
std::vector<float> RoundedAxis(float halfSize, float corner, int steps) {
  float inner = halfSize - corner;
  std::vector<float> out;
  for (int i = steps; i >= 1; --i)
    out.push_back(-inner - corner * std::tan(PI / 4 * static_cast<float>(i) / static_cast<float>(steps)));
  out.push_back(-inner);
  if (inner > 1e-6f) out.push_back(inner);
  for (int i = 1; i <= steps; ++i)
    out.push_back(inner + corner * std::tan(PI / 4 * static_cast<float>(i) / static_cast<float>(steps)));
  return out;
}

void BuildRoundedBox(MeshBuilder& b, const Vec3& size, float cornerRadius, int detail) {
  Vec3 h = size * 0.5f;
  float corner = std::min({cornerRadius, h.x, h.y, h.z});
  if (corner <= 0) {
    BuildCube(b, size);
    return;
  }
  int steps = 1 + Clamp(detail, 0, MAX_DETAIL);
  Vec3 inner = h - Vec3(corner);
  struct FaceAxes {
    Vec3 n, up;
  };
  const FaceAxes faces[] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}},
                            {{1, 0, 0}, {0, 1, 0}},  {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
  for (const FaceAxes& f : faces) {
    Vec3 right = Cross(f.n, f.up);
    auto extent = [&](const Vec3& axis) { return std::abs(Dot(axis, h)); };
    std::vector<float> xs = RoundedAxis(extent(right), corner, steps);
    std::vector<float> ys = RoundedAxis(extent(f.up), corner, steps);
    float depth = extent(f.n);
    float xr = extent(right), yr = extent(f.up);
    uint32_t base = 0;
    bool first = true;
    for (size_t j = 0; j < ys.size(); ++j) {
      for (size_t i = 0; i < xs.size(); ++i) {
        // A point on the box's face, pulled onto the rounded surface around the inner box.
        Vec3 p = f.n * depth + right * xs[i] + f.up * ys[j];
        Vec3 core = glm::clamp(p, -inner, inner);
        Vec3 n = Normalize(p - core);
        uint32_t idx = b.Vertex(core + n * corner, n, {(xs[i] / xr + 1) * 0.5f, (ys[j] / yr + 1) * 0.5f});
        if (first) {
          base = idx;
          first = false;
        }
      }
    }
    uint32_t cols = static_cast<uint32_t>(xs.size());
    auto at = [&](size_t i, size_t j) { return base + static_cast<uint32_t>(j) * cols + static_cast<uint32_t>(i); };
    for (size_t j = 0; j + 1 < ys.size(); ++j)
      for (size_t i = 0; i + 1 < xs.size(); ++i) b.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j));
  }
}

// Splits the mesh so every triangle has its own three vertices with the face's normal.
void MakeFlat(Mesh& m) {
  std::vector<Vec3> vertices, normals;
  std::vector<Vec2> uv;
  std::vector<uint32_t> indices;
  const auto& src = m.subMeshes[0];
  for (size_t t = 0; t + 2 < src.size(); t += 3) {
    Vec3 a = m.vertices[src[t]], b = m.vertices[src[t + 1]], c = m.vertices[src[t + 2]];
    Vec3 n = Normalize(Cross(b - a, c - a));
    for (int k = 0; k < 3; ++k) {
      uint32_t s = src[t + static_cast<size_t>(k)];
      indices.push_back(static_cast<uint32_t>(vertices.size()));
      vertices.push_back(m.vertices[s]);
      normals.push_back(n);
      uv.push_back(m.uv[s]);
    }
  }
  m.vertices = std::move(vertices);
  m.normals = std::move(normals);
  m.uv = std::move(uv);
  m.subMeshes[0] = std::move(indices);
  m.RecalculateBounds();
}

// The cache key of a definition: the shape and the sizes it uses, each "%.6g" (definitions that
// differ only past six digits share a mesh), written on the stack so a lookup allocates nothing.
class KeyText {
 public:
  explicit KeyText(const PrimitiveDef& d);
  std::string_view view() const { return {buf_, len_}; }

 private:
  template <class... Args>
  void Add(const char* format, Args... args) {
    const int n = std::snprintf(buf_ + len_, sizeof buf_ - len_, format, args...);
    if (n > 0) len_ = std::min(sizeof buf_ - 1, len_ + static_cast<size_t>(n));
  }
  void Num(float v) { Add(" %.6g", static_cast<double>(v)); }
  void Detail(int detail) { Add(" d%d", detail); }

  char buf_[160] = {};
  size_t len_ = 0;
};

// Replaces sizes that cannot build a shape by the defaults; answers the names it replaced.
PrimitiveDef Sanitized(const PrimitiveDef& in, std::string* replaced) {
  PrimitiveDef d = in;
  PrimitiveDef defaults;
  auto fix = [&](float& v, float fallback, const char* name) {
    if (!(v > 0) || !std::isfinite(v)) {
      v = fallback;
      if (replaced) *replaced += (replaced->empty() ? "" : ", ") + std::string(name);
    }
  };
  auto fixSize = [&](int axis, const char* name) { fix(d.size[axis], defaults.size[axis], name); };
  switch (d.shape) {
    case PrimitiveShape::Cube:
      fixSize(0, "size.x");
      fixSize(1, "size.y");
      fixSize(2, "size.z");
      break;
    case PrimitiveShape::RoundedBox:
      fixSize(0, "size.x");
      fixSize(1, "size.y");
      fixSize(2, "size.z");
      if (d.cornerRadius < 0 || !std::isfinite(d.cornerRadius)) {
        d.cornerRadius = defaults.cornerRadius;
        if (replaced) *replaced += (replaced->empty() ? "" : ", ") + std::string("cornerRadius");
      }
      break;
    case PrimitiveShape::Plane:
      fixSize(0, "size.x");
      fixSize(2, "size.z");
      break;
    case PrimitiveShape::Quad:
      fixSize(0, "size.x");
      fixSize(1, "size.y");
      break;
    case PrimitiveShape::Sphere:
      fix(d.radius, defaults.radius, "radius");
      break;
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Cone:
      fix(d.radius, defaults.radius, "radius");
      fix(d.height, defaults.height, "height");
      break;
    case PrimitiveShape::Torus:
      fix(d.radius, defaults.radius, "radius");
      fix(d.tubeRadius, defaults.tubeRadius, "tubeRadius");
      break;
  }
  d.detail = Clamp(d.detail, 0, MAX_DETAIL);
  return d;
}

}  // namespace

void PrimitiveDef::Reflect(Reflector& r) {
  Field(r, "shape", shape);
  Field(r, "size", size);
  Field(r, "radius", radius);
  Field(r, "height", height);
  Field(r, "tubeRadius", tubeRadius);
  Field(r, "cornerRadius", cornerRadius);
  Field(r, "detail", detail);
  Field(r, "flatShading", flatShading);
}

KeyText::KeyText(const PrimitiveDef& d) {
  Add("%s", EnumNamesOf<PrimitiveShape>().names[static_cast<int>(d.shape)]);
  switch (d.shape) {
    case PrimitiveShape::Cube:
      Num(d.size.x);
      Num(d.size.y);
      Num(d.size.z);
      break;
    case PrimitiveShape::RoundedBox:
      Num(d.size.x);
      Num(d.size.y);
      Num(d.size.z);
      Num(d.cornerRadius);
      Detail(d.detail);
      break;
    case PrimitiveShape::Plane:
      Num(d.size.x);
      Num(d.size.z);
      Detail(d.detail);
      break;
    case PrimitiveShape::Quad:
      Num(d.size.x);
      Num(d.size.y);
      break;
    case PrimitiveShape::Sphere:
      Num(d.radius);
      Detail(d.detail);
      break;
    case PrimitiveShape::Capsule:
    case PrimitiveShape::Cylinder:
    case PrimitiveShape::Cone:
      Num(d.radius);
      Num(d.height);
      Detail(d.detail);
      break;
    case PrimitiveShape::Torus:
      Num(d.radius);
      Num(d.tubeRadius);
      Detail(d.detail);
      break;
  }
  if (d.flatShading) Add("%s", " flat");
}

std::string PrimitiveDef::CacheKey() const { return std::string(KeyText(*this).view()); }

std::unique_ptr<Mesh> Primitive::BuildMesh(const PrimitiveDef& in) {
  PrimitiveDef d = Sanitized(in, nullptr);
  MeshBuilder b;
  switch (d.shape) {
    case PrimitiveShape::Cube:
      BuildCube(b, d.size);
      break;
    case PrimitiveShape::Sphere:
      BuildSphere(b, d.radius, d.detail);
      break;
    case PrimitiveShape::Capsule:
      BuildCapsule(b, d.radius, d.height, d.detail);
      break;
    case PrimitiveShape::Cylinder:
      BuildTapered(b, d.radius, d.radius, d.height, d.detail);
      break;
    case PrimitiveShape::Cone:
      BuildTapered(b, d.radius, 0.0f, d.height, d.detail);
      break;
    case PrimitiveShape::Plane:
      BuildPlane(b, d.size, d.detail);
      break;
    case PrimitiveShape::Quad:
      BuildQuad(b, d.size);
      break;
    case PrimitiveShape::Torus:
      BuildTorus(b, d.radius, d.tubeRadius, d.detail);
      break;
    case PrimitiveShape::RoundedBox:
      BuildRoundedBox(b, d.size, d.cornerRadius, d.detail);
      break;
  }
  std::unique_ptr<Mesh> m = b.Finish();
  if (d.flatShading) MakeFlat(*m);
  return m;
}

Mesh& Primitive::CachedMesh(const PrimitiveDef& def) {
  PrimitiveDef d = Sanitized(def, nullptr);
  auto& cache = World::Current().Statics<PrimitiveMeshCache>().meshes;
  const KeptShapes::Shape shape = Kept().Find(d, [](const PrimitiveDef& k) { return std::string(KeyText(k).view()); });
  auto it = cache.find(*shape.key);
  if (it == cache.end()) {
    // The first definition of this key in the World makes its mesh, as when each World built it.
    std::unique_ptr<Mesh> m;
    if (shape.arrays) {
      m = std::make_unique<Mesh>();
      m->vertices = shape.arrays->vertices;
      m->normals = shape.arrays->normals;
      m->uv = shape.arrays->uv;
      m->colors = shape.arrays->colors;
      m->subMeshes = shape.arrays->subMeshes;
      m->bounds = shape.arrays->bounds;
      m->sectionVertices = shape.arrays->sectionVertices;
      while (m->version() < shape.arrays->version) m->MarkChanged();
    } else {
      m = BuildMesh(d);
      Kept().KeepArrays(
          d, std::make_shared<const MeshArrays>(MeshArrays{m->vertices, m->normals, m->uv, m->colors, m->subMeshes,
                                                           m->bounds, m->sectionVertices, m->version()}));
    }
    m->SetAssetPath("");
    it = cache.emplace(*shape.key, std::move(m)).first;
  }
  return *it->second;
}

void Primitive::PrepareMeshes(GameObject& root) {
  // Listed first: adding components during the walk would move the lists it walks.
  for (Primitive* p : root.GetComponentsInChildren<Primitive>(true)) {
    Mesh& mesh = CachedMesh(*p);
    // A piece not shown yet gets now the components its Awake would add (in the same order),
    // holding the mesh, so that showing it adds nothing during play.
    if (p->gameObject().activeInHierarchy()) continue;
    if (!p->GetComponent<MeshFilter>()) p->gameObject().AddComponent<MeshFilter>().SetSharedMesh(&mesh);
    if (!p->GetComponent<MeshRenderer>()) p->gameObject().AddComponent<MeshRenderer>();
  }
}

void Primitive::Rebuild() {
  std::string replaced;
  Sanitized(*this, &replaced);
  if (!replaced.empty())
    Log::Warning("Primitive on '" + gameObject().name() + "': " + replaced +
                 " must be a positive number; using the default");
  Mesh& mesh = CachedMesh(*this);
  MeshFilter* filter = GetComponent<MeshFilter>();
  if (!filter) filter = &gameObject().AddComponent<MeshFilter>();
  filter->SetSharedMesh(&mesh);
  if (!GetComponent<MeshRenderer>()) gameObject().AddComponent<MeshRenderer>();
}

void Primitive::Reflect(Reflector& r) {
  Component::Reflect(r);
  PrimitiveDef::Reflect(r);
}

}  // namespace engine
