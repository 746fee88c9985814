// Primitive: builds its object's mesh from a shape at Awake (cube, UV sphere, capsule,
// cylinder, cone, plane, quad, torus, rounded box) and puts it into the object's MeshFilter,
// adding a MeshFilter and a MeshRenderer when they are missing. Meshes are built once per shape
// and parameters and kept in the World's cache, which owns them; Primitives only point at them.
// The process keeps what a definition builds for later Worlds, which copy it.
// Shapes are centred on the origin; round shapes stand along local Y.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflect.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class PrimitiveShape { Cube, Sphere, Capsule, Cylinder, Cone, Plane, Quad, Torus, RoundedBox };

// The shape and its sizes, in local units. Fields a shape does not use are ignored.
struct PrimitiveDef {
  PrimitiveShape shape = PrimitiveShape::Cube;
  Vec3 size{1.0f, 1.0f, 1.0f};  // Cube, RoundedBox: full extents; Plane: x by z (faces +Y);
                                // Quad: x by y (faces -Z, towards a camera looking along +Z)
  float radius = 0.5f;          // Sphere, Capsule, Cylinder, Cone base; Torus: ring to tube centre
  float height = 2.0f;          // Capsule (caps included), Cylinder, Cone (base to apex)
  float tubeRadius = 0.2f;      // Torus
  float cornerRadius = 0.15f;   // RoundedBox: radius of the rounded edges and corners
  int detail = 2;               // tessellation level 0..8: 8 + 8 * detail segments around
  bool flatShading = false;     // one normal per triangle: the faceted low-poly look

  void Reflect(Reflector& r);
  // The same key for every definition that builds the same mesh.
  std::string CacheKey() const;
};

class Primitive : public Component, public PrimitiveDef {
  ENGINE_COMPONENT(Primitive)
 public:
  Primitive() = default;
  explicit Primitive(const PrimitiveDef& def) : PrimitiveDef(def) {}

  void Awake() override { Rebuild(); }
  // Puts the mesh for the current settings into the MeshFilter (after a change of settings).
  void Rebuild();

  // The current World's mesh for def, built on first request. Sizes that cannot build a shape
  // (not positive) are replaced by the defaults.
  static Mesh& CachedMesh(const PrimitiveDef& def);
  // Builds into the World's cache the meshes of every Primitive under root, hidden ones too, and
  // gives the hidden ones the MeshFilter (and MeshRenderer) their Awake would add, so that
  // showing one later (a piece knocked out by a hit) builds and adds nothing during play.
  static void PrepareMeshes(GameObject& root);
  // A new mesh for def, owned by the caller. Front faces wind clockwise seen from outside.
  static std::unique_ptr<Mesh> BuildMesh(const PrimitiveDef& def);

  void Reflect(Reflector& r) override;
};

}  // namespace engine

ENGINE_ENUM_NAMES(engine::PrimitiveShape, "Cube", "Sphere", "Capsule", "Cylinder", "Cone", "Plane", "Quad", "Torus",
                  "RoundedBox")
