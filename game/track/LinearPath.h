// RoadCreator::LinearPath: a straight stretch from points[0] to points[1], sampled at equal
// distances of at most spacing, both ends included. Owned by the GroupPath that builds it.
#pragma once

#include "game/track/Path.h"

namespace RoadCreator {

class LinearPath : public Path {
 public:
  // points[0] + (points[1] - points[0]) * t, not clamped.
  engine::Vec3 GetPointAtTime(float t) const override;
  void Create(const std::vector<engine::Vec3>& controlPoints, float spacingUnits, float samplingResolution) override;

 protected:
  // ceil(|P1 - P0| / spacing) equal steps from P0 to P1; a stretch of length 0 gives P0 alone.
  // Needs two control points (with fewer it produces nothing).
  void CalculateEvenlySpacedPoints() override;
};

}  // namespace RoadCreator
