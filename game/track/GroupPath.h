// RoadCreator::GroupPath: one road segment of a level. It turns its authored control points into
// a centre line of nearly evenly spaced samples (straight stretches joined by parabolic corners),
// builds the road mesh from them and answers where and how a thing stands at parameter t. It owns
// its sub-paths and its mesh (the MeshFilter on its object only references the mesh); everything
// is built once by Init() and only read afterwards, so the per-frame lookups never allocate.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "game/elements/ElementRoad.h"
#include "game/track/LevelPart.h"
#include "game/track/Path.h"

class Element;

namespace RoadCreator {

class GroupPath : public LevelPart, public ElementRoad {
  ENGINE_COMPONENT(GroupPath)
 public:
  // Distance between consecutive samples of every sub-path, world units.
  static constexpr float SPACING = 0.5f;
  // Sampling density factor of the corners.
  static constexpr float RESOLUTION = 10.0f;
  // Bounds of an authored road: control points within this many units of the segment's origin
  // on each axis, and at most this long in all (the samples and the mesh grow with the length).
  static constexpr float MAX_COORDINATE = 100000.0f;
  static constexpr float MAX_LENGTH = 100000.0f;

  // Control points of the centre line in this object's local space, in travel order; at least
  // two. The first is normally the origin so that the road joins the previous part.
  std::vector<engine::Vec3> points;
  // Fraction of each stretch, at each of its ends, given to the rounding of the adjoining corner
  // (clamped to [0, 1]).
  float turnCurvePercent = 0.2f;
  // Depth of the road slab below its top surface, world units.
  float thickness = 5;
  // The track elements placed on this segment (filled when the elements are placed).
  std::vector<engine::Ref<Element>> elements;

  void Awake() override;
  // The speed check, control points that are not finite or lie beyond MAX_COORDINATE, and a
  // centre line longer than MAX_LENGTH.
  std::string Problem() const override;

  // Builds the segment: CreateRoad(), RefreshElements(), Init() on each of `elements` in order,
  // then marks it initialised. Called once by the level.
  void Init() override;
  // Builds the segment for authoring: CreateRoad(), marks it initialised, then RefreshElements().
  // The elements are placed but not set up for a run (their Init() is not called).
  void InitEditor();
  // Places the elements: Init() on every active GroupElement under the segment (before the
  // segment is initialised this only lets each element find its segment and group), then
  // `elements` = every active Element under it, depth first, each put at the point and facing
  // for clamp(Position() / Length, 0, 1). A segment of length 0 places nothing.
  void RefreshElements();
  // Builds the samples, the length and the road mesh and puts the mesh into this object's
  // MeshFilter as its shared mesh. With fewer than two control points it logs an error and
  // builds nothing.
  void CreateRoad();
  // The centre line: fills the samples, their tangents and the length from points. Leaves
  // everything as it was when there are fewer than two control points.
  void CalculateEvenlySpacedPoints();

  // World-space point at t in [0, 1]: linear between the two samples around t * (n - 1).
  // t outside [0, 1] answers the nearer end.
  engine::Vec3 GetPointAtTime(float t) override;
  // World-space facing at t in [0, 1], looking along the interpolated tangent with the
  // interpolated road normal as up. It reads about one sample ahead of GetPointAtTime.
  engine::Quat GetDirectionAtTime(float t) override;
  // Sample count * SPACING, world units.
  float Length() const override { return length; }
  // The last control point (not the last sample) in world space.
  engine::Vec3 EndPoint() const override;
  // The direction of the last stretch in world space; world forward with fewer than two points.
  engine::Vec3 OutDirection() const override;
  bool IsAirLine() const override { return false; }

  // True once the segment has been built and its elements placed and initialised.
  bool Initialized() const override { return initialized; }

  // The build results, all in local space; the three lists have the same count after a build.
  const std::vector<engine::Vec3>& EvenlyPoints() const { return evenlySpacedPoints; }
  const std::vector<engine::Vec3>& Tangents() const { return tangents; }
  const std::vector<engine::Vec3>& Normals() const { return normals; }
  // The sub-paths in build order (straight, then corner and straight for each further stretch).
  const std::vector<std::shared_ptr<Path>>& Paths() const { return paths; }
  // The road mesh of the last build, or nullptr before the first.
  engine::Mesh* RoadMesh() const { return mesh.get(); }

  void Reflect(engine::Reflector& r) override;

 private:
  // Appends the samples and tangents of a sub-path, keeps it, and updates currentDirection.
  void AppendPath(std::shared_ptr<Path> path);
  // The road slab: 8 vertices a sample plus a 4-vertex start cap; sub-mesh 0 the top surface
  // and the start cap, 1 the side walls, 2 six zero indices; a strip of 8-vertex sections
  // (Mesh::sectionVertices). Fills normals.
  std::shared_ptr<engine::Mesh> CreateRoadMesh();
  // The MeshFilter on this object (looked up again when missing or copied from another object).
  engine::MeshFilter* MeshSlot();

  // Sub-paths and the mesh never change after a build, so copies of a segment share them.
  std::vector<std::shared_ptr<Path>> paths;
  std::shared_ptr<engine::Mesh> mesh;
  engine::Ref<engine::MeshFilter> meshFilter;

  float length = 0;
  std::vector<engine::Vec3> evenlySpacedPoints;
  std::vector<engine::Vec3> tangents;
  std::vector<engine::Vec3> normals;  // the road's up at each sample, filled by the mesh builder

  // Build state: the corner being built, whether the stretch is the first / the last, and the
  // unit direction of the last two samples so far.
  engine::Vec3 leftPoint{0.0f};
  engine::Vec3 rightPoint{0.0f};
  bool startPoint = true;
  bool endPoint = false;
  engine::Vec3 currentDirection{0.0f};

  bool initialized = false;

  // Scratch values of the most recent lookup (written by both lookups).
  float segmentLength = 0;
  float percentBetweenIndices = 0;
  int indexAtTime = 0;
};

}  // namespace RoadCreator
