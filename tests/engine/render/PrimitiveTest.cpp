/*
 * Checks the mesh builder and the component that puts its meshes on objects. The geometry tests
 * call BuildMesh directly and compare vertices, normals, winding and bounds with known shapes. The
 * cache tests go through CacheKey and CachedMesh and compare addresses, since equal definitions
 * must yield the same Mesh object. The remaining tests add the component to an object in a scene
 * and read the mesh back from its MeshFilter. A World is alive wherever a mesh is made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitive.h"

using namespace engine;

namespace {

struct ShapeCase {
  const char* name;
  PrimitiveDef def;
  Vec3 extents;  // expected half sizes of the bounds
};

// The direction a surface point's normal must point to: away from the shape's core.
Vec3 Outward(const PrimitiveDef& d, const Vec3& p) {
  switch (d.shape) {
    case PrimitiveShape::Torus: {
      // The nearest point on the circle that runs through the middle of the tube. With radius 1,
      // the outer point (1.25, 0, 0) gives ring (1, 0, 0) and direction (0.25, 0, 0), while the
      // inner point (0.75, 0, 0) gives (-0.25, 0, 0), towards the hole.
      Vec3 ring = Normalize(Vec3(p.x, 0, p.z)) * d.radius;
      return p - ring;
    }
    case PrimitiveShape::Plane:
      // Flat shapes pass through the origin, so p lies in the surface and its dot product with the
      // normal would be 0. They need a fixed direction instead.
      return {0, 1, 0};
    case PrimitiveShape::Quad:
      return {0, 0, -1};
    default:
      return p;  // convex and centred on the origin
  }
}

// Fields left out keep the defaults of PrimitiveDef. The extents show how sizes are read: the
// capsule's height of 2 includes its round ends, so y is 1; the torus reaches 1 + 0.25 sideways
// but only 0.25 up; rounding the box's corners does not enlarge it.
const ShapeCase SHAPES[] = {
    {"Cube", {.shape = PrimitiveShape::Cube, .size = {2, 1, 3}}, {1, 0.5f, 1.5f}},
    {"Sphere", {.shape = PrimitiveShape::Sphere, .radius = 0.7f, .detail = 1}, {0.7f, 0.7f, 0.7f}},
    {"Capsule", {.shape = PrimitiveShape::Capsule, .radius = 0.4f, .height = 2}, {0.4f, 1, 0.4f}},
    {"Cylinder", {.shape = PrimitiveShape::Cylinder, .radius = 0.5f, .height = 1}, {0.5f, 0.5f, 0.5f}},
    {"Cone", {.shape = PrimitiveShape::Cone, .radius = 0.5f, .height = 1.5f}, {0.5f, 0.75f, 0.5f}},
    {"Plane", {.shape = PrimitiveShape::Plane, .size = {4, 0, 6}}, {2, 0, 3}},
    {"Quad", {.shape = PrimitiveShape::Quad, .size = {2, 1, 0}}, {1, 0.5f, 0}},
    {"Torus", {.shape = PrimitiveShape::Torus, .radius = 1, .tubeRadius = 0.25f}, {1.25f, 0.25f, 1.25f}},
    {"RoundedBox", {.shape = PrimitiveShape::RoundedBox, .size = {2, 1, 1}, .cornerRadius = 0.2f}, {1, 0.5f, 0.5f}},
    {"FlatSphere",
     {.shape = PrimitiveShape::Sphere, .radius = 0.5f, .detail = 0, .flatShading = true},
     {0.5f, 0.5f, 0.5f}},
};

}  // namespace

TEST(Primitive, EveryShapeHasOutwardUnitNormalsClockwiseFrontFacesAndItsSize) {
  World w;
  for (const ShapeCase& c : SHAPES) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<Mesh> m = Primitive::BuildMesh(c.def);
    ASSERT_EQ(m->subMeshes.size(), 1u);
    // These stop the test on a mismatch, because the loops below index the normals by vertex
    // number.
    ASSERT_EQ(m->normals.size(), m->vertices.size());
    ASSERT_EQ(m->uv.size(), m->vertices.size());
    // Six indices are two triangles, the least that a flat rectangle needs.
    ASSERT_GE(m->subMeshes[0].size(), 6u);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(m->bounds.extents[a], c.extents[a], 1e-3f) << "axis " << a;
    EXPECT_NEAR(glm::length(m->bounds.center), 0.0f, 1e-4f);

    int inward = 0, badWinding = 0;
    for (size_t i = 0; i < m->vertices.size(); ++i) {
      EXPECT_NEAR(glm::length(m->normals[i]), 1.0f, 1e-4f);
      // A normal at right angles to the outward direction counts as wrong too. Counting gives one
      // failure with a total for the shape instead of one for each vertex.
      if (Dot(m->normals[i], Outward(c.def, m->vertices[i])) <= 0) ++inward;
    }
    const auto& idx = m->subMeshes[0];
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
      Vec3 a = m->vertices[idx[t]], b = m->vertices[idx[t + 1]], cc = m->vertices[idx[t + 2]];
      Vec3 n = m->normals[idx[t]] + m->normals[idx[t + 1]] + m->normals[idx[t + 2]];
      // The cross product must point to the same side as the summed vertex normals. For example
      // (0,0,0), (0,1,0), (1,0,0) gives (0, 0, -1), the direction a quad faces. A triangle without
      // area gives 0 and is counted as bad.
      if (Dot(Cross(b - a, cc - a), n) <= 0) ++badWinding;
    }
    EXPECT_EQ(inward, 0);
    EXPECT_EQ(badWinding, 0);
  }
}

TEST(Primitive, SphereNormalsPointOutwardFromItsCentre) {
  World w;
  std::unique_ptr<Mesh> m = Primitive::BuildMesh({.shape = PrimitiveShape::Sphere, .radius = 2, .detail = 3});
  for (size_t i = 0; i < m->vertices.size(); ++i) {
    EXPECT_NEAR(glm::length(m->vertices[i]), 2.0f, 1e-4f);
    // For unit vectors 0.999 allows about 2.6 degrees between the normal and the radius.
    EXPECT_GT(Dot(m->normals[i], Normalize(m->vertices[i])), 0.999f);
  }
}

TEST(Primitive, AwakeFillsTheMeshFilterAndSharesOneMeshPerShapeAndSize) {
  World w;
  w.scenes().CreateScene("Test");
  PrimitiveDef ball{.shape = PrimitiveShape::Sphere, .radius = 0.3f};
  GameObject& a = w.CreateObject("A");
  a.AddComponent<Primitive>(ball);
  GameObject& b = w.CreateObject("B");
  b.AddComponent<Primitive>(ball);
  GameObject& c = w.CreateObject("C");
  c.AddComponent<Primitive>(PrimitiveDef{.shape = PrimitiveShape::Sphere, .radius = 0.4f});

  // Only the Primitive was added by hand, so the filter and the renderer must have come with it.
  ASSERT_NE(a.GetComponent<MeshFilter>(), nullptr);
  EXPECT_NE(a.GetComponent<MeshRenderer>(), nullptr);
  Mesh* ma = a.GetComponent<MeshFilter>()->mesh();
  ASSERT_NE(ma, nullptr);
  EXPECT_EQ(b.GetComponent<MeshFilter>()->mesh(), ma);
  EXPECT_NE(c.GetComponent<MeshFilter>()->mesh(), ma);
  EXPECT_NEAR(ma->bounds.extents.x, 0.3f, 1e-4f);

  // Changing the settings and rebuilding swaps the mesh.
  Primitive& p = *a.GetComponent<Primitive>();
  // The new radius makes A's definition equal to C's, so Rebuild must find C's mesh rather than
  // make another.
  p.radius = 0.4f;
  p.Rebuild();
  EXPECT_EQ(a.GetComponent<MeshFilter>()->mesh(), c.GetComponent<MeshFilter>()->mesh());
}

TEST(Primitive, DefinitionsShareAMeshWhenTheSizesTheirShapeUsesAgreeToSixDigits) {
  struct Case {
    PrimitiveDef def;
    const char* key;
  };
  // A key is the shape's name, the sizes that shape uses, then the detail and "flat" where they
  // matter. Unused fields are dropped: the cube's radius of 9, the plane's y, the quad's z and
  // detail. Numbers keep six significant digits, so 0.1234567 becomes 0.123457. The 0.15 and d2 of
  // the rounded box are defaults.
  const Case cases[] = {
      {{.shape = PrimitiveShape::Cube, .size = {1, 2, 3}, .radius = 9}, "Cube 1 2 3"},
      {{.shape = PrimitiveShape::RoundedBox, .size = {5, 6, 4}}, "RoundedBox 5 6 4 0.15 d2"},
      {{.shape = PrimitiveShape::Cylinder, .radius = 0.55f, .height = 0.02f}, "Cylinder 0.55 0.02 d2"},
      {{.shape = PrimitiveShape::Sphere, .size = {7, 7, 7}, .radius = 0.1234567f, .detail = 8}, "Sphere 0.123457 d8"},
      {{.shape = PrimitiveShape::Torus, .radius = 1e-7f, .tubeRadius = 123456789.0f}, "Torus 1e-07 1.23457e+08 d2"},
      {{.shape = PrimitiveShape::Plane, .size = {-2.5f, 1, 4}, .detail = 0, .flatShading = true},
       "Plane -2.5 4 d0 flat"},
      {{.shape = PrimitiveShape::Quad, .size = {3.5f, 0.25f, 1}, .detail = 5}, "Quad 3.5 0.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.def.CacheKey(), c.key);

  World w;
  PrimitiveDef a{.shape = PrimitiveShape::Sphere, .radius = 0.1234567f};
  PrimitiveDef b = a;
  b.radius = 0.1234568f;  // the same to six digits
  b.size = {4, 4, 4};     // a size a sphere does not use
  PrimitiveDef c = a;
  // Five digits are enough to tell this one apart: it prints as 0.12346, not 0.123457.
  c.radius = 0.12346f;
  EXPECT_EQ(&Primitive::CachedMesh(a), &Primitive::CachedMesh(b));
  EXPECT_NE(&Primitive::CachedMesh(a), &Primitive::CachedMesh(c));
}

// Meshes are kept for the process too (a World per run): each World's mesh for a key is still
// exactly what its own first definition of that key builds, whichever order the Worlds see them in.
TEST(Primitive, EachWorldsMeshIsWhatItsFirstDefinitionOfTheKeyBuilds) {
  PrimitiveDef a{.shape = PrimitiveShape::Capsule, .radius = 0.3f, .height = 1.1f, .detail = 3};
  PrimitiveDef b = a;
  // The next float above 0.3 still prints as 0.3, so the keys agree while the vertices do not.
  b.radius = std::nextafter(0.3f, 1.0f);  // the same key, a mesh that differs in the last bits
  ASSERT_EQ(a.CacheKey(), b.CacheKey());
  // Compares exactly, without a tolerance, because the two definitions differ only by rounding.
  auto same = [](const Mesh& m, const Mesh& built) {
    return m.vertices == built.vertices && m.normals == built.normals && m.uv == built.uv && m.colors == built.colors &&
           m.subMeshes == built.subMeshes && m.bounds.center == built.bounds.center &&
           m.bounds.extents == built.bounds.extents && m.sectionVertices == built.sectionVertices;
  };
  // The later rounds repeat both orders when meshes of both definitions may already be kept from
  // earlier Worlds, so reusing the wrong one would show.
  for (const bool aFirst : {true, false, true, false}) {
    SCOPED_TRACE(aFirst ? "a first" : "b first");
    World w;
    const PrimitiveDef& first = aFirst ? a : b;
    const PrimitiveDef& second = aFirst ? b : a;
    Mesh& m = Primitive::CachedMesh(first);
    EXPECT_EQ(&Primitive::CachedMesh(second), &m);
    const std::unique_ptr<Mesh> built = Primitive::BuildMesh(first);
    EXPECT_TRUE(same(m, *built));
    // Shows that the comparison above can fail: if both definitions built equal meshes, it would
    // pass whichever one was used.
    EXPECT_FALSE(same(m, *Primitive::BuildMesh(second)));
    EXPECT_EQ(m.version(), built->version());
  }
}

TEST(Primitive, SizesThatCannotMakeAShapeAreReportedAndReplacedByTheDefaults) {
  World w;
  w.scenes().CreateScene("Test");
  // Must exist before the component is added, since the report is made during that step.
  LogCapture cap;
  GameObject& g = w.CreateObject("Pebble");
  g.AddComponent<Primitive>(PrimitiveDef{.shape = PrimitiveShape::Sphere, .radius = -1});
  EXPECT_EQ(cap.CountContaining("Primitive on 'Pebble': radius must be a positive number"), 1);
  // A half height of 0.5 shows that the default radius took the place of -1.
  EXPECT_NEAR(g.GetComponent<MeshFilter>()->mesh()->bounds.extents.y, 0.5f, 1e-4f);
}

TEST(Primitive, AHiddenPiecePreparedAheadShowsAsAnUnpreparedOneAndAddsNothingWhenShown) {
  // With and without a renderer of its own; the piece under a hidden parent, as a knocked-out
  // piece waits.
  for (bool ownRenderer : {false, true}) {
    World w;
    w.scenes().CreateScene("Test");
    auto makePiece = [&](const char* name) -> GameObject& {
      GameObject& holder = w.CreateObject(name);
      // Hidden before the piece is created, so the piece's components are added under an inactive
      // parent.
      holder.SetActive(false);
      GameObject& piece = w.CreateObject("Piece", &holder.transform());
      if (ownRenderer) piece.AddComponent<MeshRenderer>();
      piece.AddComponent<Primitive>(PrimitiveDef{.shape = PrimitiveShape::Cube, .size = {1, 2, 1}});
      return holder;
    };
    GameObject& prepared = makePiece("Prepared");
    GameObject& plain = makePiece("Plain");
    Primitive::PrepareMeshes(prepared);
    GameObject& piece = prepared.child(0);
    // Counted after preparing and before showing, so that a component added by the activation
    // itself is noticed.
    const size_t before = piece.componentCount();

    prepared.SetActive(true);
    plain.SetActive(true);
    EXPECT_EQ(piece.componentCount(), before) << "showing the prepared piece added components";
    // Equal counts keep the index in the loop below valid for both pieces; the loop then requires
    // the same types in the same order.
    ASSERT_EQ(piece.componentCount(), plain.child(0).componentCount());
    for (size_t i = 0; i < piece.componentCount(); ++i)
      EXPECT_STREQ(piece.component(i).TypeName(), plain.child(0).component(i).TypeName()) << i;
    // Preparing and showing must not each add a filter.
    EXPECT_EQ(piece.GetComponents<MeshFilter>().size(), 1u);
    ASSERT_NE(piece.GetComponent<MeshFilter>()->mesh(), nullptr);
    EXPECT_EQ(piece.GetComponent<MeshFilter>()->mesh(), plain.child(0).GetComponent<MeshFilter>()->mesh());
  }
}
