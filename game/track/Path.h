// RoadCreator::Path: the samples of one piece of a road's centre line (a straight stretch or a
// rounded corner), nearly evenly spaced, each with a tangent. A plain object owned by the
// GroupPath that builds it; it is built once by Create() and only read afterwards.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace RoadCreator {

class Path {
 public:
  // Control points, in the owning segment's local space.
  std::vector<engine::Vec3> points{engine::Vec3(0.0f), engine::Vec3(0.0f)};

  virtual ~Path() = default;

  // Point on the piece at parameter t (local space).
  virtual engine::Vec3 GetPointAtTime(float t) const = 0;

 protected:
  // Fills evenlySpacedPoints and tangents from points, spacing and resolution.
  virtual void CalculateEvenlySpacedPoints() = 0;

 public:
  // Stores the control points, the target sample distance (world units) and the sampling
  // density factor, then builds the samples. Called exactly once per object. Every kind uses
  // the base definition; it stays abstract so that only the kinds can be built.
  virtual void Create(const std::vector<engine::Vec3>& controlPoints, float spacingUnits, float samplingResolution) = 0;

  const std::vector<engine::Vec3>& EvenlyPoints() const { return evenlySpacedPoints; }
  const std::vector<engine::Vec3>& Tangents() const { return tangents; }

 protected:
  float spacing = 0.2f;
  float resolution = 1.0f;
  std::vector<engine::Vec3> evenlySpacedPoints;
  std::vector<engine::Vec3> tangents;  // one per sample, same order
};

}  // namespace RoadCreator
